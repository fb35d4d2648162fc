using System;
using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>Pictures from the content directory and sounds downloaded into a local cache.
    /// Paths are absolute or relative to the content's resource directory; a missing file falls
    /// back to the pictures built into the shell, found by the same path without extension.</summary>
    public sealed class LoadManager
    {
        static readonly LoadManager instance = new LoadManager();

        LoadManager() { }

        /// <summary>The shell's loader; null when the shell has none.</summary>
        public static LoadManager Instance { get { return HasInstance() ? instance : null; } }

        /// <summary>A new sprite over the whole picture at path, pivot at its centre; null when
        /// there is no such picture. The decoded picture is kept and reused until a call with
        /// isReload true reads the file again.</summary>
        public Sprite GetSprite(string path, bool isReload = false) { return Brindlemoor.Sprite.Wrap(SpriteAt(path, isReload)); }

        /// <summary>Downloads an http(s) sound into the cache, making up to count attempts 0.3 s
        /// apart, or answers at once from the cache. The callback (may be null) receives the
        /// local path and true, or the URL and false.</summary>
        public void DownloadAudio(string url, Action<string, bool> callback, int count) { Download(url, callback, count); }

        /// <summary>The cache file name of an http(s) URL: the MD5 of the URL in hexadecimal and
        /// the URL's extension. Any other text comes back unchanged.</summary>
        public string GetLocalPath(string url) { return LocalPath(url); }

        /// <summary>The text of a content file, by its path below the content's resource
        /// directory (the folder published as AssetBundles), e.g. "data/theme.json". A path that
        /// could leave that directory (absolute, with ".." or "." or empty segments) is refused;
        /// a refused path, a missing file and a file over 1 MiB give null and a warning line.
        /// The file is read as it lies, so it must be one the publisher leaves unscrambled
        /// (anything outside prefabs/ui/).</summary>
        public string ReadText(string path) { return path == null ? null : ContentText(path); }

        /// <summary>A content file read with <see cref="ReadText"/> and parsed as JSON; null,
        /// with a warning line, when the file cannot be read or is not JSON.</summary>
        public JsonValue ReadJson(string path)
        {
            string text = ReadText(path);
            if (text == null) return null;
            try
            {
                return JsonValue.Parse(text);
            }
            catch (Newtonsoft.Json.JsonException error)
            {
                Log.Warning("LoadManager.ReadJson, " + path + " is not JSON: " + error.Message);
                return null;
            }
        }

        /// <summary>The download cache directory ("DownloadAudio" below the data directory).</summary>
        public string LocalAudioPath { get { return CacheDirectory(); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasInstance();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern IntPtr SpriteAt(string path, bool isReload);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Download(string url, Delegate callback, int count);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string LocalPath(string url);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string CacheDirectory();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string ContentText(string path);
    }
}
