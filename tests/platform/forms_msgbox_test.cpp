// Message boxes through the scripted service: what is recorded and answered.
#include "platform/forms/MsgBox.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
// The tests rely on boxes_, inherited from PlatformTest, being the message box service in force
// when each of them starts.
class FormsMsgBox : public testing_support::PlatformTest {};
} // namespace

// With no queued answer, the reply is the button that the style's default-button bits select
// within its button set; icon bits do not change it. vbYesNoCancel | vbDefaultButton2 selects the
// second of Yes, No, Cancel and so gives vbNo.
TEST_F(FormsMsgBox, ScriptAnswersWithTheDefaultButtonOfTheStyle) {
    struct Case {
        int style;
        int answer;
    } cases[] = {
        {vbOKOnly, vbOK},
        {vbOKCancel | vbQuestion, vbOK},
        {vbAbortRetryIgnore, vbAbort},
        {vbYesNoCancel | vbExclamation, vbYes},
        {vbYesNo, vbYes},
        {vbRetryCancel | vbCritical, vbRetry},
        {vbCancelTryContinue, vbCancel},
        {vbCancelTryContinue | vbDefaultButton3, vbContinue},
        {vbOKCancel | vbDefaultButton2, vbCancel},
        {vbYesNoCancel | vbDefaultButton2, vbNo},
        {vbYesNoCancel | vbDefaultButton3, vbCancel},
        {vbAbortRetryIgnore | vbDefaultButton3, vbIgnore},
        {vbYesNo | vbDefaultButton3, vbYes}, // no third button: the first
        {vbOKOnly | vbDefaultButton2, vbOK},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MsgBox("?", c.style), c.answer) << c.style;
}

TEST_F(FormsMsgBox, ScriptRecordsEachBoxAndAnswersFromItsQueue) {
    setAppTitle("Moravel");
    std::vector<std::string> seenWhileUp;
    boxes_->onShow = [&](const MsgBoxRecord& r) { seenWhileUp.push_back(r.prompt); };
    // Two answers serve three boxes. The first two calls use them up in order, and the third falls
    // back to the default button of its style, vbOK.
    boxes_->answers = {vbNo, vbCancel};
    EXPECT_EQ(MsgBox("Save the data?", vbYesNo | vbQuestion), vbNo);
    // An empty title is recorded as an empty string, distinct from the first call's omitted title,
    // which leaves the record's optional without a value.
    EXPECT_EQ(MsgBox("Stop?", vbOKCancel, std::string()), vbCancel);
    EXPECT_EQ(MsgBox("Done", vbInformation, std::string("Info")), vbOK);
    ASSERT_EQ(boxes_->shown.size(), 3u);
    EXPECT_EQ(boxes_->prompts(), (std::vector<std::string>{"Save the data?", "Stop?", "Done"}));
    EXPECT_EQ(seenWhileUp, boxes_->prompts());
    EXPECT_EQ(boxes_->shown[0].icon(), vbQuestion);
    EXPECT_EQ(boxes_->shown[0].buttonSet(), vbYesNo);
    EXPECT_FALSE(boxes_->shown[0].title.has_value());
    EXPECT_EQ(boxes_->shown[1].title, std::string());
    EXPECT_EQ(boxes_->shown[2].title, std::string("Info"));
    EXPECT_EQ(AppTitle(), "Moravel");
    setAppTitle("");
}

TEST_F(FormsMsgBox, InstallingReturnsThePreviousService) {
    auto other = std::make_shared<ScriptedMsgBox>();
    // Installing hands back the displaced service, so a caller can restore it later, as the last
    // line of this test does.
    auto previous = setMsgBoxService(other);
    EXPECT_EQ(previous, boxes_);
    MsgBox("to the other");
    EXPECT_EQ(other->shown.size(), 1u);
    EXPECT_TRUE(boxes_->shown.empty());
    EXPECT_EQ(setMsgBoxService(boxes_), other);
}
