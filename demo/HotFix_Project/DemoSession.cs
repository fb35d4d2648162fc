using System;
using Brindlemoor;

namespace HotFix_Project
{
    // The demo's conversation with the game server. The first login goes out
    // unqueued; its response opens the queue (WillEnterMain) and the main
    // screen. A login after a reconnect is answered with OnRelogined, which
    // resends whatever the queue still holds.
    sealed class DemoSession
    {
        const int CountdownSeconds = 3;

        bool entered;
        bool reloginPending;
        string countdown = "";

        public void Begin()
        {
            ConnManager.Instance.SetSyncDataCallback(() => Log.Info("demo: queue in sync"));
            SendLogin();
        }

        public void Relogin()
        {
            reloginPending = true;
            SendLogin();
        }

        public void End()
        {
            if (countdown != "" && TimerManager.Instance != null) TimerManager.Instance.Remove(countdown);
            countdown = "";
        }

        public void Receive(string text)
        {
            JsonValue data = JsonValue.Parse(text);
            string module = (string)data["module"];
            string action = (string)data["action"];
            Log.Info("demo: response " + module + "." + action + " ret " + data["ret"]);
            if (module == "user" && action == "login") OnLogin();
        }

        void SendLogin()
        {
            JsonValue login = JsonValue.NewObject();
            login["module"] = "user";
            login["action"] = "login";
            login["deviceId"] = UtilsTime.GetDeviceUniqueId();
            ConnManager.Instance.SendImmediate(login.ToString());
        }

        void OnLogin()
        {
            if (reloginPending)
            {
                reloginPending = false;
                Log.Info("demo: logged in again");
                ConnManager.Instance.OnRelogined();
                return;
            }
            if (entered) return;
            entered = true;
            ConnManager.Instance.WillEnterMain();
            SaveSettings();
            StartCountdown();
            ShowMainScreen();
        }

        static void SaveSettings()
        {
            JsonValue change = JsonValue.NewObject();
            change["module"] = "setting";
            change["action"] = "save";
            change["musicOn"] = true;
            change["soundVolume"] = 0.8;
            ConnManager.Instance.Send(change.ToString());
        }

        void StartCountdown()
        {
            countdown = TimerManager.Instance.Add(CountdownSeconds, left =>
            {
                Log.Info("demo: timer " + left);
                if (left <= 0) countdown = "";
            });
        }

        static void ShowMainScreen()
        {
            GameLaunch.Instance.DestroyLoading();
            Log.Info("demo: main screen up, loading screen removed");
        }
    }
}
