using System;
using System.Collections;
using Brindlemoor;

namespace HotFix_Project
{
    // The word puzzle: which screen is up, and what each answer of the word
    // module changes. With BRINDLE_DEMO_AUTOPLAY=N in the environment (the
    // headless demo and its tests) it logs in as a guest and plays N levels
    // by itself, pressing the same buttons a player would; headless, it then
    // ends the run.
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
        int sharesUnanswered;
        SceneNode runner;
        // The content's game data (data/game.json): the theme and maybe a bonus level.
        JsonValue content;
        BonusLevel bonus;
        bool bonusRead;
        bool watchingLoads, hintWaiting;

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
            content = LoadManager.Instance.ReadJson("data/game.json");
            Ui.LoadTheme(content == null ? null : content["theme"]);
            Log.Info("demo: theme " + Ui.ThemeName);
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
            ReadBonus((int)levels["count"]);
            list.Show(levels, Open, settings.Show, bonus == null ? (Action)null : OpenBonus);
            if (!Autoplaying) return;
            if (played >= autoplay)
            {
                // Headless nobody plays on, so the run ends once the last share has had its answer.
                if (played > 0 && Application.isHeadless) After(1.0f, () => EndRunAfterShares(SharePatience));
                return;
            }
            if (bonus != null && !bonus.Done)
            {
                After(0.2f, () => list.Bonus.Click());
                return;
            }
            int next = list.Unlocked - 1;
            After(0.2f, () =>
            {
                Button row = list.Row(next);
                if (row != null) row.Click();
                else Log.Warning("demo: level " + (next + 1) + " has no row in the list");
            });
        }

        // Read once: the bonus level keeps its progress for the session.
        void ReadBonus(int serverLevels)
        {
            if (bonusRead) return;
            bonusRead = true;
            bonus = content == null ? null : BonusLevel.FromContent(content["bonusLevel"], serverLevels);
            if (bonus != null) Log.Info("demo: the content brings a new level, level " + (bonus.Level + 1));
        }

        bool IsBonus(int index) { return bonus != null && index == bonus.Level; }

        void OpenBonus()
        {
            Sounds.Play(Sounds.Tap);
            Log.Info("demo: opening level " + (bonus.Level + 1));
            Reply(bonus.State());
        }

        // The bonus level's answers arrive a frame later, as the server's would.
        void Reply(JsonValue answer) { After(0, () => Receive(answer)); }

        void Check(string word)
        {
            if (IsBonus(level.Level)) Reply(bonus.Check(word));
            else client.Check(level.Level, word);
        }

        void AskHint(int index)
        {
            if (IsBonus(index)) Reply(bonus.Hint());
            else client.Hint(index);
        }

        void Open(int index)
        {
            Log.Info("demo: opening level " + (index + 1));
            client.Level(index);
        }

        void ShowLevel(JsonValue state)
        {
            list.Close();
            level.Show(state, Check, client.Levels, Hint);
            Log.Info("demo: level " + (level.Level + 1) + ": letters " + (string)state["letters"] + ", " +
                     state["lengths"].Count + " words");
            ApplogManager.Instance.SendEvent("level_start", "{\"level\":" + (level.Level + 1) + "}");
            if (Autoplaying) After(0.2f, () => AskHint(level.Level));
        }

        void Hint()
        {
            // A hint is bought with a rewarded video; the reward asks for the word.
            RewardAdManager ads = RewardAdManager.Instance;
            int forLevel = level.Level;
            ads.ActionOnRewarded = (id, value, verified, clicked) => { if (verified) AskHint(forLevel); };
            ads.Init();
            if (ads.IsRewardVideoAdLoadSuccess())
            {
                ads.ShowRewardAd();
                return;
            }
            if (!watchingLoads) ads.RewardVideoLoadFinished += HintVideoLoaded;
            watchingLoads = true;
            hintWaiting = true;
            ads.LoadRewardAd();
        }

        // The video loads a moment after LoadRewardAd; it is shown once it has.
        void HintVideoLoaded(bool loaded)
        {
            if (!hintWaiting) return;
            hintWaiting = false;
            if (loaded) RewardAdManager.Instance.ShowRewardAd();
            else Log.Warning("demo: the hint's video did not load");
        }

        void Hinted(JsonValue hint)
        {
            if (!level.Shown || (int)hint["level"] != level.Level || (int)hint["index"] < 0) return;
            Log.Info("demo: hint for level " + (level.Level + 1) + ": " + (string)hint["word"]);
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
            else if (Autoplaying && !(bool)result["done"]) After(0.1f, () => AskHint(level.Level));
        }

        void Finished(int stars)
        {
            played++;
            Log.Info("demo: level " + (level.Level + 1) + " solved, " + stars + " stars");
            ApplogManager.Instance.SendEvent("level_end", "{\"level\":" + (level.Level + 1) + ",\"stars\":" + stars + "}");
            // A long unattended run reports its memory after every level.
            if (autoplay > 1) Log.Info("demo: resident after level " + (level.Level + 1) + ": " + FrameStats.ResidentKb() + " kB");
            level.Celebrate(stars, ShareScreen, client.Levels);
            if (!Autoplaying) return;
            After(0.6f, () => level.ShareButton.Click());
            After(0.9f, () => level.NextButton.Click());
        }

        static void EndRun()
        {
            Log.Info("demo: autoplay done, ending the run");
            Application.Quit();
        }

        // How long the end waits for shares still unanswered: a loaded machine
        // encodes the last picture late, and a platform may never answer.
        const float SharePatience = 5f;

        void EndRunAfterShares(float patience)
        {
            if (sharesUnanswered <= 0 || patience <= 0) EndRun();
            else After(0.1f, () => EndRunAfterShares(patience - 0.1f));
        }

        // A screenshot of the solved level, handed to the platform's share.
        void ShareScreen()
        {
            sharesUnanswered++;
            int solved = level.Level + 1;
            ScreenShot.Instance.StartShot(new Rect(0, 0, 1080, 1920), path =>
            {
                Log.Info("demo: level " + solved + " screenshot " + path);
                ShareManager.Instance.FacebookSharePhoto(path);
                // The share reads the file; the capture's pixels and JPEG would
                // otherwise stay in memory until the next shot.
                ScreenShot.Instance.Clear();
            });
        }

        public void Shared(string ret)
        {
            Log.Info("demo: share answered " + ret);
            sharesUnanswered--;
            level.Shared(ret == "0" ? "Shared" : "Not shared");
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
