using System;
using System.Collections;
using Brindlemoor;

namespace HotFix_Project
{
    // The word puzzle: which screen is up, and what each answer of the word
    // module changes. With BRINDLE_DEMO_AUTOPLAY=N in the environment (the
    // headless demo and its tests) it logs in as a guest and plays N levels
    // by itself, pressing the same buttons a player would.
    sealed class WordGame
    {
        readonly DemoSession session;
        readonly WordClient client = new WordClient();
        readonly LoginScreen login = new LoginScreen();
        readonly LevelList list = new LevelList();
        readonly LevelScreen level = new LevelScreen();
        readonly SettingsPanel settings = new SettingsPanel();
        readonly int autoplay = AutoplayLevels();
        int played;
        SceneNode runner;

        public WordGame(DemoSession session) { this.session = session; }

        static int AutoplayLevels()
        {
            string value = Environment.GetEnvironmentVariable("BRINDLE_DEMO_AUTOPLAY");
            int levels;
            return value != null && int.TryParse(value, out levels) ? levels : -1;
        }

        bool Autoplaying { get { return autoplay >= 0; } }

        public void Begin()
        {
            GameLaunch.Instance.DestroyLoading();
            runner = SceneNode.Create("WordGameRunner", Ui.Canvas());
            login.Show(() => session.Login(GuestAccount()), PlatformLogin);
            Log.Info("demo: login screen up");
            if (Autoplaying) After(0.2f, () => login.Guest.Click());
        }

        // The device id when the platform has one, else a name made once and kept.
        static string GuestAccount()
        {
            string device = UtilsTime.GetDeviceUniqueId();
            if (device != "") return "guest-" + device;
            if (!PrefsStore.HasKey("demoGuest"))
            {
                PrefsStore.SetString("demoGuest", "guest-" + Guid.NewGuid().ToString("N").Substring(0, 12));
                PrefsStore.Save();
            }
            return PrefsStore.GetString("demoGuest");
        }

        void PlatformLogin()
        {
            login.Tell("waiting for the platform ...");
            APIManager.WechatLogin();
        }

        public void PlatformAnswered(string openId) { session.Login("wx-" + openId); }

        public void PlatformFailed(string reason) { login.Tell("platform login failed: " + reason); }

        public void LoggedIn(string user)
        {
            client.User = user;
            login.Close();
            Sounds.StartMusic();
            Log.Info("demo: logged in as " + user);
            ApplogManager applog = ApplogManager.Instance;
            applog.ApplogStart();
            applog.SetUserUniqueID(user);
            client.Levels();
        }

        public void Receive(JsonValue data)
        {
            string action = (string)data["action"];
            if ((int)data["ret"] != 0)
            {
                Log.Warning("demo: word/" + action + " refused: " + (string)data["msg"]);
                return;
            }
            if (action == "levels") ShowList(data);
            else if (action == "level") ShowLevel(data);
            else if (action == "check") Checked(data);
            else if (action == "hint") Hinted(data);
        }

        void ShowList(JsonValue levels)
        {
            level.Close();
            list.Show(levels, Open, settings.Show);
            if (!Autoplaying || played >= autoplay) return;
            int next = list.Unlocked - 1;
            After(0.2f, () =>
            {
                Button row = list.Row(next);
                if (row != null) row.Click();
                else Open(next);  // scrolled out of sight: opened as a tap on it would
            });
        }

        void Open(int index)
        {
            Log.Info("demo: opening level " + (index + 1));
            client.Level(index);
        }

        void ShowLevel(JsonValue state)
        {
            list.Close();
            level.Show(state, word => client.Check(level.Level, word), client.Levels, Hint);
            Log.Info("demo: level " + (level.Level + 1) + ": letters " + (string)state["letters"] + ", " +
                     state["lengths"].Count + " words");
            ApplogManager.Instance.SendEvent("level_start", "{\"level\":" + (level.Level + 1) + "}");
            if (Autoplaying) After(0.2f, () => client.Hint(level.Level));
        }

        void Hint()
        {
            // A hint is bought with a rewarded video; the reward asks the server.
            RewardAdManager ads = RewardAdManager.Instance;
            int forLevel = level.Level;
            ads.ActionOnRewarded = (id, value, verified, clicked) => { if (verified) client.Hint(forLevel); };
            ads.Init();
            ads.LoadRewardAd();
            ads.ShowRewardAd();
        }

        void Hinted(JsonValue hint)
        {
            if (!level.Shown || (int)hint["level"] != level.Level || (int)hint["index"] < 0) return;
            level.TapWord((string)hint["word"]);
            if (Autoplaying) After(0.1f, () => level.CheckButton.Click());
        }

        void Checked(JsonValue result)
        {
            int index = (int)result["index"];
            Log.Info("demo: word " + (string)result["word"] + (index < 0 ? " is not in level " : " found in level ") +
                     ((int)result["level"] + 1) + " (" + result["found"].Count + "/" + result["lengths"].Count + ")");
            if (!level.Shown || (int)result["level"] != level.Level) return;
            level.Answer(result);
            if ((bool)result["done"] && (bool)result["fresh"]) Finished((int)result["stars"]);
            else if (Autoplaying && !(bool)result["done"]) After(0.1f, () => client.Hint(level.Level));
        }

        void Finished(int stars)
        {
            played++;
            Log.Info("demo: level " + (level.Level + 1) + " solved, " + stars + " stars");
            ApplogManager.Instance.SendEvent("level_end", "{\"level\":" + (level.Level + 1) + ",\"stars\":" + stars + "}");
            // A long unattended run reports its memory after every level.
            if (autoplay > 1) Log.Info("demo: resident after level " + (level.Level + 1) + ": " + FrameStats.ResidentKb() + " kB");
            level.Celebrate(stars);
            After(Autoplaying ? 0.3f : 1.5f, client.Levels);
        }

        void After(float seconds, Action action)
        {
            runner.StartCoroutine(Wait(seconds, action));
        }

        static IEnumerator Wait(float seconds, Action action)
        {
            yield return new WaitForSeconds(seconds);
            action();
        }

        public void End()
        {
            settings.Close();
            level.Close();
            list.Close();
            login.Close();
        }
    }
}
