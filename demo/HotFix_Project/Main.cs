using System;
using Brindlemoor;

namespace HotFix_Project
{
    // The demo game's entry class. It logs in over the socket, enters its main
    // screen once the server has answered, saves a setting through the queue,
    // counts down on a timer, and logs in again after every reconnect so that
    // the queue is resent.
    public static class Main
    {
        static readonly DemoSession session = new DemoSession();

        public static void Start()
        {
            Log.Info("demo: Start");
            session.Begin();
        }

        public static void Update() { }

        public static void FixedUpdate() { }

        public static void LateUpdate() { }

        public static void OnDestroy()
        {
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
    }
}
