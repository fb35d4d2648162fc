/*
 * Drives ApkInstallerManager through downloads answered by a fake web backend and follows the
 * package to the simulated native installer. UpdateAPP starts a series of attempts 0.3 seconds
 * apart; a success writes the file and installs it, and too many failures end the series.
 * downloadCount outlives a successful series and so shortens the next one, while isUpdate is false
 * again once a series is over. The tests read requests, file content, native calls and log lines
 * to see each of these effects.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "LaunchScreenFixture.h"
#include "launch/ApkInstallerManager.h"
#include "platform/log/LogCapture.h"
#include "platform/native/NativeSimulation.h"

namespace brindle {
namespace {

using Reply = test::FakeWebBackend::Reply;

class ApkInstallerManagerTest : public test::LaunchScreenFixture {
protected:

    // Answers the package requests with `failures` refusals, then with the package.
    void AnswerWith(int failures) {
        // The count lives in the fixture, so it runs on across calls of AnswerWith until a test
        // resets it. With failures = 3, requests 1 to 3 see 0, 1 and 2 and are refused, and
        // request 4 sees 3 and gets the package.
        web.responder = [this, failures](const WebRequest&) {
            return answered++ < failures ? Reply::Refused() : Reply::Ok("APK-BYTES");
        };
    }

    // Reads "" when there is no file, so a content check also fails if the package was not
    // written.
    std::string FileText() const {
        std::ifstream in(installer->LocalApkPath, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::vector<NativeJournal::Entry> Installs() const { return native->Journal().Of("InstallApk"); }

    int answered = 0;
    // Stands before `installer` because members are initialised in declaration order; the service
    // is thus registered by the time the component is created.
    NativeSimulation* native = static_cast<NativeSimulation*>(
        t.engine().AddService(std::make_unique<NativeSimulation>(t.engine(), NativeResponder())));
    ApkInstallerManager* installer = t.engine().CreateNode("ApkInstaller")->AddComponent<ApkInstallerManager>(
        "https://127.0.0.1:8443/Downloads/Brindlemoor-117.apk");
    LogCapture log;
};

TEST_F(ApkInstallerManagerTest, CreatedWithItsPathAndAddress) {
    EXPECT_EQ(ApkInstallerManager::Instance(), installer);
    EXPECT_EQ(installer->LocalApkPath, (t.dir().Path() / "Brindlemoor.apk").string());
    EXPECT_EQ(installer->apkURL, "https://127.0.0.1:8443/Downloads/Brindlemoor-117.apk");
}

TEST_F(ApkInstallerManagerTest, ThreeFailuresThenSuccessInstallsOnceAndKeepsTheCount) {
    AnswerWith(3);
    installer->UpdateAPP();
    EXPECT_EQ(log.Count(LogLevel::Info, "开始静默安装。。。"), 1);
    t.RunFor(3);
    // Three refusals and one success.
    EXPECT_EQ(web.CountUrl(installer->apkURL), 4);
    EXPECT_EQ(FileText(), "APK-BYTES");
    ASSERT_EQ(Installs().size(), 1u);
    EXPECT_EQ(Installs()[0].plugin, "android");
    EXPECT_EQ(Json::Serialize(Installs()[0].args),
              Json::Serialize(JsonArray{NativeJournal::Describe(NativeArg(installer->LocalApkPath))}));
    // Success does not reset the count, which is what makes the following series shorter.
    EXPECT_EQ(installer->downloadCount, 3);
    EXPECT_FALSE(installer->isUpdate);
    EXPECT_EQ(log.Count(LogLevel::Info, "下载apk成功！"), 1);
}

TEST_F(ApkInstallerManagerTest, TenFailuresEndTheSeriesWithoutAFile) {
    AnswerWith(1000);
    installer->UpdateAPP();
    // Ten attempts at 0.3 second spacing take about 3 seconds, so the remaining time would reveal
    // an eleventh.
    t.RunFor(10);
    EXPECT_EQ(web.CountUrl(installer->apkURL), 10);
    EXPECT_FALSE(std::filesystem::exists(installer->LocalApkPath));
    EXPECT_TRUE(Installs().empty());
    EXPECT_EQ(log.Count(LogLevel::Error, "下载apk失败！"), 1);
    EXPECT_EQ(installer->downloadCount, 0);
    EXPECT_FALSE(installer->isUpdate);
}

TEST_F(ApkInstallerManagerTest, AttemptsArePointThreeSecondsApart) {
    AnswerWith(1000);
    installer->UpdateAPP();
    // The two samples, at 0.25 and 0.35 seconds, enclose the 0.3 second wait.
    t.RunFor(0.25);
    EXPECT_EQ(web.Started().size(), 1u);
    t.RunFor(0.1);
    EXPECT_EQ(web.Started().size(), 2u);
}

TEST_F(ApkInstallerManagerTest, EarlierFailuresShortenTheNextSeries) {
    AnswerWith(3);
    installer->UpdateAPP();
    t.RunFor(3);
    ASSERT_EQ(installer->downloadCount, 3);
    // Restarts the fixture's counter; the installer's own count stays at 3.
    answered = 0;
    AnswerWith(1000);
    installer->UpdateAPP();
    t.RunFor(10);
    // The first series made 4 requests. The second starts from a count of 3 and stops at 10, which
    // leaves 7. Only this failed end brings the count back to 0.
    EXPECT_EQ(web.CountUrl(installer->apkURL), 4 + 7);
    EXPECT_EQ(installer->downloadCount, 0);
}

TEST_F(ApkInstallerManagerTest, UpdateWhileRunningStartsNoSecondDownload) {
    // No responder is set, so the request stays unanswered and the first update is still running
    // at the second call.
    installer->UpdateAPP();
    installer->UpdateAPP();
    t.RunFor(1);
    EXPECT_EQ(web.Started().size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Info, "开始静默安装。。。"), 1);
}

TEST_F(ApkInstallerManagerTest, SuccessReplacesAnEarlierPackage) {
    { std::ofstream(installer->LocalApkPath) << "OLD PACKAGE, LONGER THAN THE NEW ONE"; }
    // The new package is shorter than the old file, so writing over it without truncating would
    // leave part of the old text.
    AnswerWith(0);
    installer->UpdateAPP();
    t.RunFor(1);
    EXPECT_EQ(FileText(), "APK-BYTES");
}

}  // namespace
}  // namespace brindle
