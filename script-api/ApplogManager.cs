using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>
    /// Analytics events through the Android plug-in's analytics SDK. Each call
    /// writes one log line and is passed on unchanged; nothing comes back.
    /// Calls before <see cref="ApplogStart"/> are passed on all the same.
    /// </summary>
    public sealed class ApplogManager
    {
        static readonly ApplogManager instance = new ApplogManager();

        ApplogManager() { }

        /// <summary>The manager, or null when the shell has none.</summary>
        public static ApplogManager Instance { get { return HasInstance() ? instance : null; } }

        /// <summary>Starts analytics recording.</summary>
        public void ApplogStart() { Start(); }

        /// <summary>Names the player for the events that follow.</summary>
        public void SetUserUniqueID(string userId) { UserId(userId); }

        /// <summary>Records a registration of the given kind.</summary>
        public void SendRegister(string registerType) { Register(registerType); }

        /// <summary>Records a free-form event with its parameter text.</summary>
        public void SendEvent(string eventName, string param) { Event(eventName, param); }

        /// <summary>Records a purchase; the cost reaches the plug-in as an int.</summary>
        public void SendPurchase(string exchangeName, int cost) { Purchase(exchangeName, cost); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasInstance();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Start();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void UserId(string userId);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Register(string registerType);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Event(string eventName, string param);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Purchase(string exchangeName, int cost);
    }
}
