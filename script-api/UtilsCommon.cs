using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>Facts about the device.</summary>
    public static class UtilsCommon
    {
        /// <summary>
        /// The iOS version as major*10000 + minor*100 + patch (iOS 16.4.1 gives
        /// 160401, iPadOS 17.2 gives 170200), or 0 on any other system.
        /// </summary>
        public static int GetIOSVersion() { return IOSVersion(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern int IOSVersion();
    }
}
