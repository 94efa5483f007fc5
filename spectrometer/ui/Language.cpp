// The window's texts in Simplified Chinese and English, and the language menu.
#include "spectrometer/common/Language.h"
#include "FrmComSet.h"
#include "FrmSpectrograph.h"
#include "spectrometer/common/ControlIds.h"
#include "spectrometer/common/ModuleFunction.h"

#include <initializer_list>
#include <utility>

namespace moravel {

namespace {
// The window's own texts: English only for mode 1.
const std::string& T(const std::string& chinese, const std::string& eng) {
    return WindowLang(chinese, eng);
}
} // namespace

void FrmSpectrograph::LanguageConversion() {
    const std::string font = WindowIsEnglish() ? "Arial" : "宋体";
    setCaption(T("MoravelKestrune光电光谱仪控制系统 V1.6.5",
                 "Moravel Spectrometer Control System V1.6.5"));
    setFontName(font);
    setFontNameOfControls(font);

    MnuFile.setCaption(T("文件", "File"));
    MnuFileOpen.setCaption(T("打开", "Open"));
    MnuFileSave.setCaption(T("保存", "Save"));
    MnuExit.setCaption(T("退出", "Exit"));
    MnuComSet.setCaption(T("串口设置", "Connection"));
    MnuLanguage.setCaption(T("语言选择", "Language"));
    MnuChinese.setCaption(T("简体中文版", "Chinese(Simplified)"));
    MnuEnglish.setCaption(T("英文版", "English"));
    MnuSystem.setCaption(T("系统参数", "System Parameters"));
    MnuRecoveryPara.setCaption(T("恢复系统参数", "Restore Parameters"));
    MnuBackupPara.setCaption(T("备份系统参数", "Backup Parameters"));
    MnuFrmadjustShow.setCaption(T("光栅校正", "Grating Calibration"));

    Text4.setCaption(T("光栅选择：", "Grating:"));
    Text5.setCaption(T("速度选择：", "Speed:"));
    CmdMinHand.setToolTipText(T("手动减小波长", "Reduced wavelength"));
    CmdMaxHand.setToolTipText(T("手动增加波长", "Increase wavelength"));
    CmdStopTop.setToolTipText(T("强制停止", "Forced to stop"));
    TxtDisplay.setToolTipText(T("当前波长", "Current wavelength"));

    const std::pair<const char*, const char*> tabs1[] = {{"主界面", "Main"},
                                                         {"扫描界面", "Scan/Sampling"}};
    for (int i = 0; i < 2; ++i)
        SSTab1.setTabCaption(i, T(tabs1[i].first, tabs1[i].second));
    const std::pair<const char*, const char*> tabs2[] = {{"系统参数", "Instrument"},
                                                         {"滤光片轮参数", "Filter Wheel"},
                                                         {"电动双出口设置", "Dual Output Ports"},
                                                         {"复合光源", "Composite Light Source"}};
    for (int i = 0; i < 4; ++i)
        SSTab2.setTabCaption(i, T(tabs2[i].first, tabs2[i].second));
    const std::pair<const char*, const char*> tabs4[] = {{"扫描采样", "Sampling"},
                                                         {"Kovrin参数设置", "Kovrin Parameters"},
                                                         {"Arvenil参数设置", "Arvenil"},
                                                         {"Arvesto参数设置", "Arvesto"},
                                                         {"Pellamy、7225", "5210,7225"}};
    for (int i = 0; i < 5; ++i)
        SSTab4.setTabCaption(i, T(tabs4[i].first, tabs4[i].second));

    Label2[4].setCaption(T("Moravel光谱仪控制系统", "Spectrometer  Control System"));
    Label2[1].setCaption(T("光谱仪参数", "Parameters"));
    Label22.setCaption(T("当   前   波   长：", "Current Wavelength:"));
    Frame10.setCaption(T("手动方式", "Manual Mode"));
    Frame11.setCaption(T("目标方式", "Target Mode"));
    CmdRun.setCaption(T("运行", "Run"));
    Frame12.setCaption(T("增量方式", "Increment Mode"));
    CmdGotoZero.setCaption(T("重新定位", "Reset"));
    CmdStop.setCaption(T("停止", "Stop"));

    CmdSysParaOK.setCaption(T("确定", "OK"));
    ChkUseFilter.setCaption(T("启用滤光片轮", "Enable"));
    CmdFilterSet.setCaption(T("确定", "OK"));
    ChkElectricDoubleOut.setCaption(T("启用电动双出口", "Enable"));
    Frame6.setCaption(T("出口选择", "Output Ports"));
    OptOut[0].setCaption(T("0出口（垂直出口）", "NO.0 Output Port(Vertical)"));
    OptOut[1].setCaption(T("1出口（平行出口）", "NO.1 Output Port(Horizontal)"));
    Frame8.setCaption(T("自动切换设置", "Automatic Switch"));
    ChkSwitchWL.setCaption(T("是否自动切换出口", "Enable"));
    CmdSetMirrorWL.setCaption(T("设置", "Set"));

    CmdSamplingStart.setCaption(T("采样", "Start"));
    CmdSamplingStop.setCaption(T("停止", "Stop"));
    CmdStability.setCaption(T("开始", "Start"));
    TChart1.Axis(platform::chart::AxisKind::Bottom).setTitle(T("波长(nm)", "Wavelength(nm)"));
    CmdReConnect.setCaption(T("重新联接", "Connect"));
    CmdDASet.setCaption(T("确定", "OK"));
    LblSampState.setCaption(Module().BlnDAConnected ? T("联接成功", "Connected")
                                                    : T("联接失败", "Not Connected"));

    languageConversionOfSubjects();

    // Last, the hosted controls that have a language of their own.
    const auto mode = static_cast<std::int16_t>(Module().IntLanguageMode);
    Tessaro.put(dispid::tessaro::IntLanguage, mode);
    Pellamy.put(dispid::pellamy::IntLanguage, mode);
    OCXHalvoran.put(dispid::halvoran::intLanguage, mode);
}

// Every open dialog follows the language too; closed ones take it when they
// next load.
void FrmSpectrograph::LanguageOfOpenDialogs() {
    if (Module().BlnComSetOpen && FrmComSetRef().loaded()) {
        FrmComSetRef()().LanguageConversion();
        FrmComSetRef()().ShowState();
    }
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
