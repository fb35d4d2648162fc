using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Runtime.CompilerServices;
using Brindlemoor;

namespace HotFix_Project
{
    // Calls into the test program, bound there as internal calls.
    public static class Native
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Hold(Delegate callback);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void HoldObjects(object[] items);
    }

    public class Item
    {
        public string name;
        public int rank;
    }

    public class Settings
    {
        public int music;
        public string user;
        public List<int> levels;
    }

    // The entry class: every call the shell makes is logged, so tests read
    // what the script saw from the shell's log.
    public partial class Main
    {
        static int frames;
        static bool throwOnUpdate;

        public static void Start()
        {
            Log.Info("script: Start");
            RoutinePhases.From("Start");
        }

        public static void Update()
        {
            frames++;
            if (throwOnUpdate)
            {
                throwOnUpdate = false;
                Fail("update failed");
            }
            Log.Info("script: Update " + frames);
            RoutinePhases.From("Update");
        }

        public static void FixedUpdate() { }

        public static void LateUpdate() { RoutinePhases.From("LateUpdate"); }

        public static void OnDestroy() { Log.Info("script: OnDestroy"); }

        public static void HandleReceive(string text)
        {
            Log.Info("script: HandleReceive " + text);
            RoutinePhases.From("Socket");
        }

        public static void ThrowOnNextUpdate() { throwOnUpdate = true; }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void Fail(string message)
        {
            throw new InvalidOperationException(message);
        }

        public static void HandOutCallbacks()
        {
            Native.Hold(new Action<string, double, bool>((s, d, b) =>
                Log.Info(string.Format(CultureInfo.InvariantCulture, "callback: {0} {1} {2}", s, d, b))));
            Native.Hold(new Func<string, double, bool, bool>((s, d, b) => b && d > s.Length));
            Native.Hold(new Comparison<Item>((a, b) => a.rank.CompareTo(b.rank)));
            Native.Hold(new Action<string, int>((s, i) => Log.Info("callback: wrong shape called")));
            Native.HoldObjects(new object[] {
                new Item { name = "c", rank = 3 }, new Item { name = "a", rank = 1 },
                new Item { name = "d", rank = 4 }, new Item { name = "b", rank = 2 } });
        }

        public static string NameOf(Item item) { return item.name; }

        public static void StartRoutine(string nodeName)
        {
            SceneNode.Find(nodeName).StartCoroutine(Routine());
        }

        static IEnumerator Routine()
        {
            Log.Info("routine: begin");
            yield return null;
            Log.Info("routine: after one frame");
            yield return null;
            Log.Info("routine: after two frames");
            yield return new WaitForSeconds(0.5f);
            Log.Info("routine: after half a second");
            yield return new WaitForEndOfFrame();
            Log.Info("routine: at the end of the frame");
        }

        // The engine surface: nodes, prefs, values, JSON, timers.
        public static void ExploreScene()
        {
            SceneNode root = SceneNode.Find("Root");
            SceneNode ok = root.FindChild("Panel/Ok");
            Log.Info("scene: " + ok.name + " under " + ok.parent.name + " children " + root.childCount);
            ok.SetActive(false);
            ok.name = "Renamed";
            Vector3 moved = root.localPosition + new Vector3(1, 2, 3) * 2f;
            root.localPosition = moved;
            Log.Info("scene: " + ok.activeSelf + " " + root.GetChild(0).name + " " + root.localPosition);
            Log.Info("scene: missing " + (root.FindChild("Panel/Nothing") == null) + " " + (SceneNode.Find("Nobody") == null));
        }

        public static void UseServices()
        {
            PrefsStore.SetString("script.user", "ann");
            PrefsStore.SetInt("script.level", 7);
            PrefsStore.Save();
            Log.Info("prefs: " + PrefsStore.GetString("script.user") + " " + PrefsStore.GetInt("script.level") +
                     " " + PrefsStore.HasKey("script.none") + " " + PrefsStore.GetInt("script.none", -1));
            Log.Info("time: " + UtilsTime.FormatTime2(3725) + " " + (UtilsTime.GetNowMillisecond() / 1000 - UtilsTime.GetNowSecond()));
            string sealedText = AES256.Instance.Encrypt("secret");
            Log.Info("aes: " + (sealedText.Length > 0 && sealedText != "secret"));
        }

        public static void ReadJson(string text)
        {
            JsonValue value = JsonValue.Parse(text);
            value["added"] = 5;
            Log.Info("json: " + string.Join(",", new List<string>(value.Keys).ToArray()) + " " + value);
            Settings typed = value.ToObject<Settings>();
            Log.Info("json typed: " + typed.music + " " + typed.user + " " + typed.levels.Count + " " +
                     JsonMapper.ToJson(typed));
        }

        public static void AddTimer()
        {
            TimerManager.Instance.Add(2, left => Log.Info("timer: " + left));
        }

        public static void RoundTripFile(string path)
        {
            byte[] plain = new byte[] { 1, 2, 3, 250, 251, 252, 0 };
            using (AESStream stream = new AESStream(path, System.IO.FileMode.Create))
                stream.Write((byte[])plain.Clone(), 0, plain.Length);
            byte[] back = new byte[plain.Length];
            using (AESStream stream = new AESStream(path, System.IO.FileMode.Open))
                stream.Read(back, 0, back.Length);
            Log.Info("file: " + BitConverter.ToString(back) + " " + (BitConverter.ToString(back) == BitConverter.ToString(plain)));
        }

        public static void UseManagers(string url)
        {
            HotFixManager updater = HotFixManager.Instance;
            Log.Info("updater: " + HotFixManager.Version + " " + HotFixManager.HotFixDir + " " +
                     (HotFixManager.Config == null) + " " + updater.IsUseMainScript + " " + (GameLaunch.Instance == null));
            ConnManager conn = ConnManager.Instance;
            Log.Info("conn: " + conn.IsConnected());
            conn.address = "ws://127.0.0.1:9/changed";
            conn.Send("{\"module\":\"setting\",\"action\":\"save\"}");
            ConnManager.HttpGet(url, answer => Log.Info("http: " + answer["ok"]), 1, "test");
        }

        public static void Ping(string text) { Log.Info("script: ping " + text); }
    }
}
