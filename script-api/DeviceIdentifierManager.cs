using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>
    /// The advertising identifier (OAID) and the IMEI from the Android plug-in.
    /// They reach the entry class as <c>ReceiveDeviceIdentifier(oaid, imei)</c>.
    /// </summary>
    public sealed class DeviceIdentifierManager
    {
        static readonly DeviceIdentifierManager instance = new DeviceIdentifierManager();

        DeviceIdentifierManager() { }

        /// <summary>The manager, or null when the shell has none.</summary>
        public static DeviceIdentifierManager Instance { get { return HasInstance() ? instance : null; } }

        /// <summary>Prepares the plug-in's identifier service; only the first call does anything.</summary>
        public void Init() { Prepare(); }

        /// <summary>Asks for the identifiers; with <paramref name="isGetIMEI"/> the IMEI too.</summary>
        public void RequestOAID(bool isGetIMEI) { Request(isGetIMEI); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasInstance();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Prepare();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Request(bool isGetIMEI);
    }
}
