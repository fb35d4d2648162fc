using System;
using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    // The game-server connection: numbered, persisted requests over one socket,
    // and JSON-over-HTTP requests that retry count times.
    public sealed class ConnManager
    {
        static readonly ConnManager instance = new ConnManager();

        ConnManager() { }

        // Null when the shell has no connection manager.
        public static ConnManager Instance { get { return HasInstance() ? instance : null; } }

        public string address { get { return GetAddress(); } set { SetAddress(value); } }

        public void Send(string text) { SendText(text, false); }
        public void SendImmediate(string text) { SendText(text, true); }
        public bool IsConnected() { return Connected(); }
        public void SetSyncDataCallback(Action callback) { SyncDataCallback(callback); }
        public void WillEnterMain() { EnterMain(); }
        public void OnRelogined() { Relogined(); }
        public void CloseAsync() { Close(); }

        public static void HttpGet(string url, Action<JsonValue> callback, int count, string msg)
        {
            Http(0, url, null, Wrap(callback), count, msg);
        }

        public static void HttpPost(string url, JsonValue data, Action<JsonValue> callback, int count, string msg)
        {
            Http(1, url, data == null ? null : data.ToString(), Wrap(callback), count, msg);
        }

        public static void HttpPostForm(string url, JsonValue formData, Action<JsonValue> callback, int count, string msg)
        {
            Http(2, url, formData == null ? null : formData.ToString(), Wrap(callback), count, msg);
        }

        // The shell hands answers over as JSON text.
        static Action<string> Wrap(Action<JsonValue> callback)
        {
            return callback == null ? null : new Action<string>(text => callback(JsonValue.Parse(text)));
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasInstance();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetAddress();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetAddress(string address);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SendText(string text, bool immediate);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Connected();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SyncDataCallback(Delegate callback);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void EnterMain();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Relogined();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Close();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Http(int kind, string url, string data, Delegate callback, int count, string msg);
    }
}
