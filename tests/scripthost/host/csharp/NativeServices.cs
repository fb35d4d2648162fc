using System;
using System.Globalization;
using Brindlemoor;

namespace HotFix_Project
{
    // The entry class's native answers: each logs what it received, so the
    // test reads the order and the values from the shell's log.
    public partial class Main
    {
        static void Got(string what) { Log.Info("native: " + what); }

        public static void ReceiveOpenId(int kind, string openId, string value)
        {
            Got("ReceiveOpenId " + kind + " " + openId + " " + value);
            if (kind == 1) NativeServices.LoadRewardVideo();
        }

        public static void GetWechatOpenIdFail(string text) { Got("GetWechatOpenIdFail " + text); }
        public static void ReceiveIsWXAppInstalled(string text) { Got("ReceiveIsWXAppInstalled " + text); }
        public static void ReceiveDeviceIdentifier(string oaid, string imei) { Got("ReceiveDeviceIdentifier " + oaid + " " + imei); }
        public static void FacebookShareResult(string ret) { Got("FacebookShareResult " + ret); }
        public static void OnShareReceive(string ret) { Got("OnShareReceive " + ret); }
        public static void HandleUserEarnedReward() { Got("HandleUserEarnedReward"); }
        public static void HandleRewardedAdClosed() { Got("HandleRewardedAdClosed"); }
        public static void ShowAdSuccess() { Got("ShowAdSuccess"); }
        public static void ShowAdFail(string type) { Got("ShowAdFail " + type); }
        public static void AdClicked(string value) { Got("AdClicked " + value); }
    }

    // Script code over the native services, as a game would use them.
    public static class NativeServices
    {
        static void Saw(string what) { Log.Info("native: " + what); }

        public static void Login() { APIManager.WechatLogin(); }

        public static void LoadRewardVideo()
        {
            RewardAdManager ads = RewardAdManager.Instance;
            ads.UserId = "u-7";
            ads.PublicIp = "198.51.100.4";
            ads.AdIds.Add("placement-a");
            ads.ActionOnSDKInit = ok => Saw("ActionOnSDKInit " + ok);
            ads.ActionOnAdShow = id => Saw("ActionOnAdShow '" + id + "'");
            ads.ActionOnAdClick = id => Saw("ActionOnAdClick '" + id + "'");
            ads.ActionOnComplete = clicked => Saw("ActionOnComplete " + clicked);
            ads.ActionOnRewarded = (id, value, verified, clicked) =>
                Saw("ActionOnRewarded " + id + " " + value.ToString(CultureInfo.InvariantCulture) + " " + verified + " " + clicked);
            ads.RewardVideoLoadFinished += loaded => Saw("RewardVideoLoadFinished " + loaded + " loaded " + ads.IsRewardVideoAdLoadSuccess());
            ads.Init();
            ads.LoadRewardAd();
            Saw("fields " + ads.UserId + " " + ads.PublicIp + " loaded " + ads.IsRewardVideoAdLoadSuccess());
        }

        // Two handlers, the second removed again; the load is answered by the test.
        public static void LoadAndWatch()
        {
            RewardAdManager ads = RewardAdManager.Instance;
            Action<bool> second = loaded => Saw("second handler " + loaded);
            ads.RewardVideoLoadFinished += loaded => Saw("load finished " + loaded + " loaded " + ads.IsRewardVideoAdLoadSuccess());
            ads.RewardVideoLoadFinished += second;
            ads.RewardVideoLoadFinished -= second;
            ads.Init();
            ads.LoadRewardAd();
        }

        public static void LoadAgain() { RewardAdManager.Instance.LoadRewardAd(); }

        public static void ShowRewardVideo()
        {
            RewardAdManager ads = RewardAdManager.Instance;
            Saw("before show loaded " + ads.IsRewardVideoAdLoadSuccess());
            ads.ShowRewardAd();
        }

        public static void ClearCallbacks()
        {
            RewardAdManager.Instance.ActionOnAdShow = null;
            RewardAdManager.Instance.ShowRewardAd();
        }

        public static void RecordAndIdentify()
        {
            ApplogManager applog = ApplogManager.Instance;
            applog.ApplogStart();
            applog.SetUserUniqueID("u-7");
            applog.SendRegister("wechat");
            applog.SendEvent("level_end", "{\"level\":3}");
            applog.SendPurchase("coins", 6);
            DeviceIdentifierManager.Instance.Init();
            DeviceIdentifierManager.Instance.Init();
            DeviceIdentifierManager.Instance.RequestOAID(true);
            APIManager.RequestIsWXAppInstalled();
            AppleIDLoginManager.Instance.AppleLogin();
            Saw("ios version " + UtilsCommon.GetIOSVersion());
        }

        public static void Share()
        {
            ShareManager.Instance.FacebookSharePhoto("C:\\shots\\level 3.jpg");
            ShareManager.Instance.FacebookShareLink("https://example.org/level/3?from=share");
        }

        public static void WithoutManagers()
        {
            Saw("instances " + (RewardAdManager.Instance == null) + " " + (ApplogManager.Instance == null) + " " +
                (DeviceIdentifierManager.Instance == null) + " " + (AppleIDLoginManager.Instance == null) + " " +
                (ShareManager.Instance == null));
            APIManager.WechatLogin();
            Saw("ios version " + UtilsCommon.GetIOSVersion());
        }
    }
}
