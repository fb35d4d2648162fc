using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    // The content updater's state that script code reads: platform flags,
    // versions, the server information document and the development switch.
    public sealed class HotFixManager
    {
        static readonly HotFixManager instance = new HotFixManager();

        HotFixManager() { }

        // Null when the shell has no updater.
        public static HotFixManager Instance { get { return HasInstance() ? instance : null; } }

        public static bool ANDROID { get { return GetFlag(0); } set { SetFlag(0, value); } }
        public static bool IOS { get { return GetFlag(1); } set { SetFlag(1, value); } }
        public static bool TEST_HOT_FIX { get { return GetFlag(2); } set { SetFlag(2, value); } }
        public static string HotFixDir { get { return GetHotFixDir(); } }
        public static int Version { get { return GetVersion(); } }
        public static int OnlineVersion { get { return GetOnlineVersion(); } set { SetOnlineVersion(value); } }

        // The server information document; null before it has been fetched.
        public static JsonValue Config
        {
            get
            {
                string text = GetConfig();
                return text == null ? null : JsonValue.Parse(text);
            }
        }

        public bool IsUseMainScript { get { return GetUseMainScript(); } set { SetUseMainScript(value); } }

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
    }
}
