using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>The content updater's state that script code reads: platform flags,
    /// versions, the server information document, the development switch and the
    /// download's progress in bytes.</summary>
    public sealed class HotFixManager
    {
        static readonly HotFixManager instance = new HotFixManager();

        HotFixManager() { }

        /// <summary>Null when the shell has no updater.</summary>
        public static HotFixManager Instance { get { return HasInstance() ? instance : null; } }

        /// <summary>Whether the shell runs as the Android package.</summary>
        public static bool ANDROID { get { return GetFlag(0); } set { SetFlag(0, value); } }
        /// <summary>Whether the shell runs as the iOS package.</summary>
        public static bool IOS { get { return GetFlag(1); } set { SetFlag(1, value); } }
        /// <summary>The development switch: content from the test paths of the server information
        /// document.</summary>
        public static bool TEST_HOT_FIX { get { return GetFlag(2); } set { SetFlag(2, value); } }
        /// <summary>The live content directory, where the update promotes downloaded files.</summary>
        public static string HotFixDir { get { return GetHotFixDir(); } }
        /// <summary>The package version the shell runs content for.</summary>
        public static int Version { get { return GetVersion(); } }
        /// <summary>The newest package version the server information document names.</summary>
        public static int OnlineVersion { get { return GetOnlineVersion(); } set { SetOnlineVersion(value); } }

        /// <summary>The server information document; null before it has been fetched.</summary>
        public static JsonValue Config
        {
            get
            {
                string text = GetConfig();
                return text == null ? null : JsonValue.Parse(text);
            }
        }

        /// <summary>Whether the shell runs the script assembly from the main content (not a test one).</summary>
        public bool IsUseMainScript { get { return GetUseMainScript(); } set { SetUseMainScript(value); } }

        /// <summary>Bytes of the current download pass already on disk, parts kept from an
        /// interrupted earlier attempt included; 0 before the first pass.</summary>
        public long BytesDownloaded { get { return GetBytesDone(); } }
        /// <summary>Bytes of all files the current pass downloads, from the server's size list;
        /// 0 before the first pass and when nothing needs downloading.</summary>
        public long BytesTotal { get { return GetBytesTotal(); } }
        /// <summary>The download speed over the last few seconds, in bytes per second; 0 while
        /// it is not known yet and when no download runs.</summary>
        public double BytesPerSecond { get { return GetBytesPerSecond(); } }
        /// <summary>Seconds until the pass's bytes are all in at the current speed; -1 while
        /// that is not known, 0 once nothing is left to fetch.</summary>
        public double SecondsLeft { get { return GetSecondsLeft(); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasInstance();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetFlag(int flag);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetFlag(int flag, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetHotFixDir();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetVersion();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetOnlineVersion();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetOnlineVersion(int version);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetConfig();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetUseMainScript();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetUseMainScript(bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern long GetBytesDone();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern long GetBytesTotal();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern double GetBytesPerSecond();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern double GetSecondsLeft();
    }
}
