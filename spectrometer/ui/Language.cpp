// The window's texts in Simplified Chinese and English, and the language menu.
#include "spectrometer/common/Language.h"
#include "FrmAdjust.h"
#include "FrmChartDialogs.h"
#include "FrmComSet.h"
#include "FrmSpectrograph.h"
#include "MainWindowTable.h"
#include "spectrometer/common/ControlIds.h"
#include "spectrometer/common/ModuleFunction.h"

#include "platform/forms/Application.h"

namespace moravel {

namespace {
// The window's own texts: English only for mode 1.
const std::string& T(const std::string& chinese, const std::string& eng) {
    return WindowLang(chinese, eng);
}
} // namespace

void FrmSpectrograph::LanguageConversion() {
    const bool english = WindowIsEnglish();
    platform::forms::applyLanguage(*this, mainWindowTable(), english, FontOfLanguage(english));
    // The toolkit's own buttons and file dialogs speak the language of the
    // program's boxes.
    platform::forms::setToolkitLanguage(!MessagesAreEnglish());
    // What the table cannot hold: the chart's axis title and the state of the
    // acquisition unit's connection.
    // No combo text stays highlighted: the caret after the text.
    for (ComboBox* c : {&CboGrating, &CboSpeed, &CboOpenGratingID, &CboUseFilterNumber[0],
                        &CboSelectGs, &CboIntegral, &CboAGain, &CboBGain}) {
        c->setSelLength(0);
        c->setSelStart(static_cast<int>(c->Text().size()));
    }
    TChart1.Axis(platform::chart::AxisKind::Bottom).setTitle(T("波长(nm)", "Wavelength(nm)"));
    LblSampState.setCaption(Module().BlnDAConnected ? T("联接成功", "Connected")
                                                    : T("联接失败", "Not Connected"));
    languageScan();

    // Last, the hosted controls that have a language of their own.
    const auto mode = static_cast<std::int16_t>(Module().IntLanguageMode);
    Tessaro.put(dispid::tessaro::IntLanguage, mode);
    Pellamy.put(dispid::pellamy::IntLanguage, mode);
    OCXHalvoran.put(dispid::halvoran::intLanguage, mode);
}

// Every open dialog follows the language too; closed ones take it when they
// next load.
void FrmSpectrograph::LanguageOfOpenDialogs() {
    if (Module().BlnComSetOpen && FrmComSetRef().loaded()) FrmComSetRef()().LanguageConversion();
    if (Module().BlnAdjustOpen && FrmAdjustRef().loaded()) FrmAdjustRef()().LanguageConversion();
    if (Module().BlnSeriesVisOpen && FrmChartSeriesVisRef().loaded())
        FrmChartSeriesVisRef()().LanguageConversion();
    if (Module().BlnXYRangeOpen && FrmChartXYRangeRef().loaded())
        FrmChartXYRangeRef()().LanguageConversion();
}

void FrmSpectrograph::MnuChinese_Click() {
    Module().IntLanguageMode = 0;
    MnuChinese.setChecked(true);
    MnuEnglish.setChecked(false);
    WriteIni("LanguageSet", "Language", "0", "System.ini");
    WriteCcdIni("Language setting", "Language", "0", "SystemPar.ini");
    LanguageConversion();
    LanguageOfOpenDialogs();
}

void FrmSpectrograph::MnuEnglish_Click() {
    Module().IntLanguageMode = 1;
    MnuChinese.setChecked(false);
    MnuEnglish.setChecked(true);
    WriteIni("LanguageSet", "Language", "1", "System.ini");
    WriteCcdIni("Language setting", "Language", "1", "SystemPar.ini");
    LanguageConversion();
    LanguageOfOpenDialogs();
}

} // namespace moravel
