using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>
    /// Sharing through the platform's plug-in (Facebook on Android). The answer
    /// does not come back here: the shell passes it to the entry class as
    /// <c>FacebookShareResult(ret)</c> (the plug-in's result code) and, for a
    /// general share, <c>OnShareReceive(ret)</c>.
    /// </summary>
    public sealed class ShareManager
    {
        static readonly ShareManager instance = new ShareManager();

        ShareManager() { }

        /// <summary>The manager, or null when the shell has none.</summary>
        public static ShareManager Instance { get { return HasInstance() ? instance : null; } }

        /// <summary>Shares the picture file at <paramref name="fullPath"/> (a screenshot's
        /// file, say); backslashes in the path are sent as slashes.</summary>
        public void FacebookSharePhoto(string fullPath) { SharePhoto(fullPath); }

        /// <summary>Shares a link.</summary>
        public void FacebookShareLink(string url) { ShareLink(url); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasInstance();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SharePhoto(string fullPath);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ShareLink(string url);
    }
}
