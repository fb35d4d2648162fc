using System;
using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>A picture for <see cref="Image.sprite"/>. The shell keeps the picture
    /// for as long as an image or a handle uses it.</summary>
    public sealed class Sprite
    {
        internal readonly IntPtr handle;

        Sprite(IntPtr handle) { this.handle = handle; }

        /// <summary>Frees the shell's handle.</summary>
        ~Sprite() { Release(handle); }

        internal static Sprite Wrap(IntPtr handle) { return handle == IntPtr.Zero ? null : new Sprite(handle); }

        /// <summary>A sprite from the bytes of a PNG file; null (logged) when they are not one.</summary>
        public static Sprite FromPng(string name, byte[] png) { return Wrap(FromPngBytes(name, png)); }

        /// <summary>A sprite of a texture's picture (a screenshot, say).</summary>
        public static Sprite Create(Texture2D texture)
        {
            if (texture == null)
            {
                Log.Error("Sprite.Create: the texture is null");
                return null;
            }
            return Wrap(FromTexture(texture.handle));
        }

        /// <summary>The name the sprite was made or loaded with.</summary>
        public string name { get { return GetName(handle); } }

        /// <summary>The picture's size in pixels.</summary>
        public Vector2 size { get { return GetSize(handle); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern IntPtr FromPngBytes(string name, byte[] png);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern IntPtr FromTexture(IntPtr texture);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetName(IntPtr sprite);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern Vector2 GetSize(IntPtr sprite);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Release(IntPtr sprite);
    }

    /// <summary>A picture in memory, 8 bits a channel (a screenshot's capture).</summary>
    public sealed class Texture2D
    {
        internal readonly IntPtr handle;

        Texture2D(IntPtr handle) { this.handle = handle; }

        /// <summary>Frees the shell's handle.</summary>
        ~Texture2D() { Release(handle); }

        internal static Texture2D Wrap(IntPtr handle) { return handle == IntPtr.Zero ? null : new Texture2D(handle); }

        /// <summary>The width in pixels.</summary>
        public int width { get { return GetWidth(handle); } }
        /// <summary>The height in pixels.</summary>
        public int height { get { return GetHeight(handle); } }

        /// <summary>The pixel at (x, y) from the top-left corner; clear outside the picture.</summary>
        public Color GetPixel(int x, int y) { return GetPixelAt(handle, x, y); }

        /// <summary>The picture as a PNG file.</summary>
        public byte[] EncodeToPNG() { return Encode(handle, false); }
        /// <summary>The picture as a JPEG file.</summary>
        public byte[] EncodeToJPG() { return Encode(handle, true); }

        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern IntPtr Claim(int parked);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetWidth(IntPtr texture);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetHeight(IntPtr texture);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern Color GetPixelAt(IntPtr texture, int x, int y);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern byte[] Encode(IntPtr texture, bool jpeg);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Release(IntPtr texture);
    }
}
