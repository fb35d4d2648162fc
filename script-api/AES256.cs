using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>The salted AES-256 text cipher keyed with the shell's passphrase (the
    /// settings' KeyText), as the shell scrambles texts it stores.</summary>
    public sealed class AES256
    {
        static readonly AES256 instance = new AES256();

        AES256() { }

        /// <summary>The one cipher.</summary>
        public static AES256 Instance { get { return instance; } }

        /// <summary>The text sealed with a fresh salt (the salted AES-256-CBC format), printed
        /// in Base62: digits and letters only.</summary>
        public string Encrypt(string text) { return EncryptText(text); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string EncryptText(string text);
    }
}
