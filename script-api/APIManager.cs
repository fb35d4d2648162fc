using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>
    /// WeChat through the native plug-in. The answers do not come back here:
    /// the shell passes them to the entry class as <c>ReceiveOpenId(1, openId, value)</c>,
    /// <c>GetWechatOpenIdFail(text)</c> and <c>ReceiveIsWXAppInstalled(text)</c>.
    /// </summary>
    public static class APIManager
    {
        /// <summary>Asks the plug-in to log in with WeChat (Android and iOS; elsewhere nothing).</summary>
        public static void WechatLogin() { Login(); }

        /// <summary>Asks the plug-in whether WeChat is installed; the answer is "1" when it is.</summary>
        public static void RequestIsWXAppInstalled() { RequestInstalled(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Login();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void RequestInstalled();
    }
}
