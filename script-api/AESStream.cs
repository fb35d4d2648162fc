using System;
using System.IO;
using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    // A file stream whose Read unscrambles and whose Write scrambles the whole
    // array passed, as the shell's content files are written.
    public sealed class AESStream : IDisposable
    {
        IntPtr handle;

        public AESStream(string path, FileMode mode)
        {
            handle = Open(path, (int)mode);
            if (handle == IntPtr.Zero)
                throw new IOException("cannot open " + path);
        }

        ~AESStream() { Dispose(); }

        public long Length { get { return GetLength(Live()); } }

        public int Read(byte[] bytes, int offset, int count)
        {
            int read = ReadBytes(Live(), bytes, offset, count);
            if (read < 0)
                throw new IOException("read failed");
            return read;
        }

        public void Write(byte[] bytes, int offset, int count)
        {
            if (!WriteBytes(Live(), bytes, offset, count))
                throw new IOException("write failed");
        }

        public void Close() { Dispose(); }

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
