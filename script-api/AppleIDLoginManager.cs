using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>
    /// Sign in with Apple. On iOS the plug-in serves the request and a success
    /// reaches the entry class as <c>ReceiveOpenId(2, userId, value)</c>; on
    /// Android a request does nothing.
    /// </summary>
    public sealed class AppleIDLoginManager
    {
        static readonly AppleIDLoginManager instance = new AppleIDLoginManager();

        AppleIDLoginManager() { }

        /// <summary>The manager, or null when the shell has none.</summary>
        public static AppleIDLoginManager Instance { get { return HasInstance() ? instance : null; } }

        /// <summary>Starts Sign in with Apple.</summary>
        public void AppleLogin() { Login(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasInstance();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Login();
    }
}
