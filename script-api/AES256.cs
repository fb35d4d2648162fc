using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    // The salted AES text cipher with the shell's passphrase.
    public sealed class AES256
    {
        static readonly AES256 instance = new AES256();

        AES256() { }

        public static AES256 Instance { get { return instance; } }

        public string Encrypt(string text) { return EncryptText(text); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string EncryptText(string text);
    }
}
