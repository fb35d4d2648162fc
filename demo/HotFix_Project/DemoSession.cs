using System;
using Brindlemoor;

namespace HotFix_Project
{
    // The demo's conversation with the game server. The first login goes out
    // unqueued; its response opens the queue (WillEnterMain) and the game. A
    // login after a reconnect is answered with OnRelogined, which resends
    // whatever the queue still holds.
    sealed class DemoSession
    {
        readonly WordGame game;
        string account = "";
        bool entered;
        bool reloginPending;

        public DemoSession() { game = new WordGame(this); }

        public WordGame Game { get { return game; } }

        public void Begin()
        {
            ConnManager.Instance.SetSyncDataCallback(() => Log.Info("demo: queue in sync"));
            game.Begin();
        }

        public void Login(string name)
        {
            if (account != "") return;
            account = name;
            SendLogin();
        }

        public void Relogin()
        {
            if (account == "") return;
            reloginPending = true;
            SendLogin();
        }

        public void End() { game.End(); }

        public void Receive(string text)
        {
            JsonValue data = JsonValue.Parse(text);
            string module = (string)data["module"];
            string action = (string)data["action"];
            if (module == "word") { game.Receive(data); return; }
            Log.Info("demo: response " + module + "." + action + " ret " + data["ret"]);
            if (module == "user" && action == "login") OnLogin((string)data["uid"]);
        }

        void SendLogin()
        {
            JsonValue login = JsonValue.NewObject();
            login["module"] = "user";
            login["action"] = "login";
            login["account"] = account;
            login["deviceId"] = UtilsTime.GetDeviceUniqueId();
            ConnManager.Instance.SendImmediate(login.ToString());
        }

        void OnLogin(string user)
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
            game.LoggedIn(user);
        }

        // The player's sound switches, kept by the server with the account.
        static void SaveSettings()
        {
            AudioManager audio = AudioManager.Instance;
            JsonValue change = JsonValue.NewObject();
            change["module"] = "setting";
            change["action"] = "save";
            change["musicOn"] = audio == null || audio.GetMusicOn();
            change["soundVolume"] = audio == null ? 1.0 : (double)audio.SoundVolume;
            ConnManager.Instance.Send(change.ToString());
        }
    }
}
