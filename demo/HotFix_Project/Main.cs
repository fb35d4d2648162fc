using System;
using Brindlemoor;

namespace HotFix_Project
{
    // The demo game's entry class: a small word puzzle. It shows a login
    // screen, logs in over the socket, and runs the level list and the levels
    // against the game server's word module; after every reconnect it logs in
    // again so that the queue is resent.
    public static class Main
    {
        static readonly DemoSession session = new DemoSession();

        public static void Start()
        {
            Log.Info("demo: Start");
            session.Begin();
        }

        public static void Update() { FrameStats.Tick(); }

        public static void FixedUpdate() { }

        public static void LateUpdate() { }

        public static void OnDestroy()
        {
            Log.Info("demo: " + FrameStats.Summary());
            Log.Info("demo: OnDestroy");
            session.End();
        }

        public static void HandleReceive(string text) { session.Receive(text); }

        public static void Reconnected()
        {
            Log.Info("demo: Reconnected, logging in again");
            session.Relogin();
        }

        public static void FinishReconnect() { Log.Info("demo: FinishReconnect, the queue was resent"); }

        public static void ShowConnectTips() { Log.Info("demo: ShowConnectTips"); }

        // The platform login's answers, passed on by the shell.
        public static void ReceiveOpenId(int type, string openId, string value) { session.Game.PlatformAnswered(openId); }

        public static void GetWechatOpenIdFail(string text) { session.Game.PlatformFailed(text); }

        // The plug-in's answer to a shared screenshot: its result code.
        public static void FacebookShareResult(string ret) { session.Game.Shared(ret); }
    }
}
