using System;
using System.Runtime.CompilerServices;
using Brindlemoor.Events;

namespace Brindlemoor
{
    /// <summary>Captures a horizontal band of the picture, centred vertically and the full
    /// screen width, at the end of the frame: to a JPEG file (for sharing) or to a texture.
    /// The band's height is in units of the 1080-wide design.</summary>
    public sealed class ScreenShot
    {
        static readonly ScreenShot instance = new ScreenShot();

        ScreenShot() { }

        /// <summary>Null when the shell has no screenshot object.</summary>
        public static ScreenShot Instance { get { return HasInstance() ? instance : null; } }

        /// <summary>Captures to a JPEG file at <paramref name="path"/> (null: the default file
        /// "screenShot.jpg" in the persistent data directory) and hands the path to
        /// <paramref name="callback"/>, whether or not the save succeeded. The JPEG is encoded
        /// and written off the frame; the callback comes a frame or more later, once the file
        /// is complete (it never shows a half-written file). Only <paramref name="shotRect"/>'s
        /// height is read: the band is always the full width, centred vertically (taller than the
        /// screen: all of it).</summary>
        public void StartShot(Rect shotRect, UIEvent<string> callback, string path = null)
        {
            if (callback == null) Log.Error("ScreenShot.StartShot: the callback is null");
            else Shot(shotRect.height, callback, path);
        }

        /// <summary>Captures to a texture only (the last file capture stays). The picture is
        /// the frame as drawn, handed to <paramref name="callback"/> in the next frame. As for
        /// <see cref="StartShot"/>, only <paramref name="shotRect"/>'s height is read.</summary>
        public void StartShotTexture(Rect shotRect, UIEvent<Texture2D> callback)
        {
            if (callback == null) Log.Error("ScreenShot.StartShotTexture: the callback is null");
            else ShotTexture(shotRect.height, callback);
        }

        /// <summary>The photo file for <paramref name="extension"/> (dot included) in
        /// "TamskSports/ScreenShot" below the persistent data directory, which it makes.</summary>
        public static string GetPhotoPath(string extension) { return PhotoPath(extension); }

        /// <summary>Writes the last file capture again; false (logged) without one.</summary>
        public bool SaveCurrentScreenShot() { return Save(); }

        /// <summary>Forgets the last capture.</summary>
        public void Clear() { ClearShot(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasInstance();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Shot(float height, Delegate callback, string path);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ShotTexture(float height, Delegate callback);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string PhotoPath(string extension);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Save();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ClearShot();
    }

    // Objects the shell hands to script callbacks, made here from what it parked.
    static class HostObjects
    {
        public static Texture2D Texture(int parked) { return Texture2D.Wrap(Texture2D.Claim(parked)); }

        public static PointerEventData PointerEvent(float x, float y, float dx, float dy, float px, float py)
        {
            PointerEventData data = new PointerEventData();
            data.position = new Vector2(x, y);
            data.delta = new Vector2(dx, dy);
            data.pressPosition = new Vector2(px, py);
            return data;
        }
    }
}
