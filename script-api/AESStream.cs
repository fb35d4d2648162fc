using System;
using System.IO;
using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>A file stream whose <see cref="Read"/> unscrambles and whose <see cref="Write"/>
    /// scrambles the bytes passed, as the shell's content files are written. Dispose it
    /// (or <see cref="Close"/>) when done; a disposed stream throws
    /// <see cref="System.ObjectDisposedException"/>.</summary>
    public sealed class AESStream : IDisposable
    {
        IntPtr handle;

        /// <summary>Opens the file at <paramref name="path"/> as <paramref name="mode"/> says
        /// (Create, Open, Append, ...); throws <see cref="System.IO.IOException"/> when it cannot.</summary>
        public AESStream(string path, FileMode mode)
        {
            handle = Open(path, (int)mode);
            if (handle == IntPtr.Zero)
                throw new IOException("cannot open " + path);
        }

        /// <summary>Closes a stream that was never disposed.</summary>
        ~AESStream() { Dispose(); }

        /// <summary>The file's length in bytes.</summary>
        public long Length { get { return GetLength(Live()); } }

        /// <summary>Reads up to <paramref name="count"/> bytes into <paramref name="bytes"/> from
        /// <paramref name="offset"/> on, unscrambled; the number read (0 at the end). Throws
        /// <see cref="System.IO.IOException"/> when the read fails.</summary>
        public int Read(byte[] bytes, int offset, int count)
        {
            int read = ReadBytes(Live(), bytes, offset, count);
            if (read < 0)
                throw new IOException("read failed");
            return read;
        }

        /// <summary>Writes <paramref name="count"/> bytes of <paramref name="bytes"/> from
        /// <paramref name="offset"/> on, scrambled; throws <see cref="System.IO.IOException"/>
        /// when the write fails.</summary>
        public void Write(byte[] bytes, int offset, int count)
        {
            if (!WriteBytes(Live(), bytes, offset, count))
                throw new IOException("write failed");
        }

        /// <summary>Closes the file (the same as <see cref="Dispose"/>).</summary>
        public void Close() { Dispose(); }

        /// <summary>Closes the file; later calls do nothing.</summary>
        public void Dispose()
        {
            if (handle != IntPtr.Zero)
            {
                Release(handle);
                handle = IntPtr.Zero;
            }
            GC.SuppressFinalize(this);
        }

        IntPtr Live()
        {
            if (handle == IntPtr.Zero)
                throw new ObjectDisposedException("AESStream");
            return handle;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern IntPtr Open(string path, int mode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern long GetLength(IntPtr stream);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int ReadBytes(IntPtr stream, byte[] bytes, int offset, int count);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool WriteBytes(IntPtr stream, byte[] bytes, int offset, int count);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Release(IntPtr stream);
    }
}
