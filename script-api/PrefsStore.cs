using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    // The persistent key-value store; Save commits every write before it.
    public static class PrefsStore
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GetString(string key, string fallback = "");

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetInt(string key, int fallback = 0);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetFloat(string key, float fallback = 0f);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetString(string key, string value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetInt(string key, int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetFloat(string key, float value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasKey(string key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeleteKey(string key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Save();
    }
}
