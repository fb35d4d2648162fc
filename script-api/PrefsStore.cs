using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>The persistent key-value store; Save commits every write before it.</summary>
    public static class PrefsStore
    {
        /// <summary>The text stored under the key; <paramref name="fallback"/> when none.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GetString(string key, string fallback = "");

        /// <summary>The int stored under the key; <paramref name="fallback"/> when none.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetInt(string key, int fallback = 0);

        /// <summary>The float stored under the key; <paramref name="fallback"/> when none.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetFloat(string key, float fallback = 0f);

        /// <summary>Stores a text under the key (kept on disk at the next <see cref="Save"/>).</summary>
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetString(string key, string value);

        /// <summary>Stores an int under the key.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetInt(string key, int value);

        /// <summary>Stores a float under the key.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetFloat(string key, float value);

        /// <summary>Whether anything is stored under the key.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasKey(string key);

        /// <summary>Removes the key and its value.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeleteKey(string key);

        /// <summary>Writes every change made so far to disk.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Save();
    }
}
