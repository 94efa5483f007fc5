// The scan page, its stability panel and the acquisition settings page: the
// positions, the texts of both languages and the handlers.
#include "spectrometer/common/Boxes.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmSpectrograph.h"

namespace moravel {

namespace {
bool english() {
    return WindowIsEnglish();
}
const std::string& T(const std::string& chinese, const std::string& eng) {
    return english() ? eng : chinese;
}
} // namespace

void FrmSpectrograph::layoutScan() {
    for (int r = 0; r < 3; ++r) {
        Label5[r].Move(200, 950 + r * 450, 900, 300);
        Label5[r].setCaption("NO." + std::to_string(r + 1));
        Label6[r].Move(6000, 950 + r * 450, 450, 300);
        Label6[r].setCaption("nm");
    }
    LblSettle.Move(200, 2400, 1900, 300);
    TxtDelay.Move(2200, 2350, 1400, 315);
    TxtDelay.setText("0");
    Label44.Move(3000, 4700, 1500, 300);
    Label44.setCaption("00:00:00");

    // The stability panel: a heading row, then a row a channel.
    const int columns[] = {1100, 2200, 3300, 4400, 5500};
    for (int c = 0; c < 5; ++c) {
        Label6[11 - (c == 0 ? 0 : 8 - c)].Move(columns[c], 300, 1050, 300);
    }
    for (int r = 0; r < 2; ++r) {
        lblchannel[r].Move(100, 700 + r * 500, 950, 300);
    }
    Label* rowA[] = {&LblCurrentA, &lblMax, &lblMin, &lblAvg, &LblStabi1};
    Label* rowB[] = {&LblCurrentB, &LblVisibleMax, &LblVisibleMin, &LblVisibleAvg, &LblStabi2};
    for (int c = 0; c < 5; ++c) {
        rowA[c]->Move(columns[c], 700, 1050, 300);
        rowB[c]->Move(columns[c], 1200, 1050, 300);
    }
    // Label6 (6) to (10) and (12) repeat the headings for the second row in
    // the original's layout; here one heading row serves both rows.
    for (int i : {6, 7, 8, 10, 12})
        Label6[i].setVisible(false);

    Label36.Move(7550, 1150, 900, 300);
    Label36.setCaption("nV");

    LblSampling[0].Move(200, 350, 1750, 300);
    LblSampling[1].Move(200, 800, 1750, 300);
    Label18.Move(3500, 800, 500, 300);
    LblSampling[2].Move(200, 1250, 1750, 300);
    LblSampling[3].Move(4000, 1000, 2700, 200);
    Label15.Move(3500, 4200, 1250, 300);
    Label25.Move(5850, 4200, 300, 300);
    Label19.Move(3500, 4600, 1250, 300);
    Label26.Move(5850, 4600, 300, 300);
    Label28.Move(200, 5400, 1300, 300);
    LblSampState.Move(1500, 5400, 1500, 300);
    LblGainA.Move(150, 720, 1450, 300);
    LblGainB.Move(150, 720, 1450, 300);
    Label18.setCaption("μs");
    Label25.setCaption("V");
    Label26.setCaption("V");

    Timer2.setInterval(250);
    Timer3.setInterval(1000);
}

void FrmSpectrograph::languageScan() {
    LblSettle.setCaption(T("稳定时间(ms)：", "Delay(ms):"));
    lblchannel[0].setCaption(T("通 道 A ：", "Channel A:"));
    lblchannel[1].setCaption(T("通 道 B ：", "Channel B:"));
    for (int i : {3, 6})
        Label6[i].setCaption(T("最 大 值", "Max Value"));
    for (int i : {4, 7})
        Label6[i].setCaption(T("最 小 值", "Min Value"));
    for (int i : {5, 8})
        Label6[i].setCaption(T("平 均 值", "Average"));
    for (int i : {9, 10})
        Label6[i].setCaption(T("稳 定 度", "Stability"));
    for (int i : {11, 12})
        Label6[i].setCaption(T("当 前 值", "Current Value"));
    // The button says what a press will do: a run that goes on through a
    // language switch can still be stopped by it.
    if (stabilityRunning()) CmdStability.setCaption(T("停止", "Stop"));

    LblSampling[0].setCaption(T("积分次数：                 次", "Sampling Count:"));
    LblSampling[1].setCaption(T("扫描稳定时间：", "Delay Time:"));
    LblSampling[2].setCaption(T("工频抑制方式：", "Power Frequency:"));
    LblSampling[3].setCaption(T("（积分次数是32时有效）", "(Valid when Sampling Count is 32)"));
    Label15.setCaption(T("直流通道I输出：", "Channel I Output:"));
    Label19.setCaption(T("直流通道II输出：", "Channel II Output:"));
    OptFrequencyClose.setCaption(T("关闭", "Close"));
    OptFrequency50.setCaption("50 Hz");
    OptFrequency60.setCaption("60 Hz");
    Frame3[3].setCaption(T("通道A", "Channel A"));
    Frame3[4].setCaption(T("通道B", "Channel B"));
    OptVoltageInputA.setCaption(T("电压输入", "Voltage"));
    OptElectricityInputA.setCaption(T("电流输入", "Current"));
    OptVoltageInputB.setCaption(T("电压输入", "Voltage"));
    OptElectricityInputB.setCaption(T("电流输入", "Current"));
    LblGainA.setCaption(T("增益选择：", "Gain:"));
    LblGainB.setCaption(T("增益选择：", "Gain:"));
    Frame5.setCaption(T("通道选择", "Mode"));
    OptSingleChannel.setCaption(T("单通道", "One Channel"));
    OptSingleChannelA.setCaption(T("通道A", "Channel A"));
    OptSingleChannelB.setCaption(T("通道B", "Channel B"));
    OptRatioMethod.setCaption(T("比率方式", "Two Channels"));
    OptRatioMethodAB.setCaption(T("先采通道A后采通道B", "First A then  B"));
    OptRatioMethodBA.setCaption(T("先采通道B后采通道A", "First B then A"));
    Frame3[8].setCaption(T("采样触发方式", "Trigger Mode"));
    OptCommandTrigger.setCaption(T("命令触发", "Command Trigger"));
    OptSignalTrigger.setCaption(T("外信号触发", "External Trigger Signal"));
    Frame3[2].setCaption("数据输出通道");
    OptMonochromatorOut.setCaption("经单色仪输出");
    OptAcquisitionOut.setCaption("经采集系统的串口输出");
    Label28.setCaption(T("采集系统状态：", "Status:"));
}

void FrmSpectrograph::wireScan() {
    CmdDASet.Click = [this] { CmdDASet_Click(); };
    CmdReConnect.Click = [this] { CmdReConnect_Click(); };
    CmdSamplingStart.Click = [this] { CmdSamplingStart_Click(); };
    CmdSamplingStop.Click = [this] { CmdSamplingStop_Click(); };
    CboSelectGs.Click = [this] { CboSelectGs_Click(); };
    CmdStability.Click = [this] { CmdStability_Click(); };
    Timer2.onTimer = [this] { Timer2_Timer(); };
    Timer3.onTimer = [this] { Timer3_Timer(); };
}

} // namespace moravel
