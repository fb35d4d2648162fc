using System;
using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>The game-server connection: numbered requests over one WebSocket, kept on
    /// disk until the server reports them finished and sent again after a reconnect, and
    /// JSON-over-HTTP requests that are tried up to a count of times.</summary>
    public sealed class ConnManager
    {
        static readonly ConnManager instance = new ConnManager();

        ConnManager() { }

        /// <summary>The connection manager; null when the shell has none.</summary>
        public static ConnManager Instance { get { return HasInstance() ? instance : null; } }

        /// <summary>The game server's WebSocket address; a new one is used from the next connect.</summary>
        public string address { get { return GetAddress(); } set { SetAddress(value); } }

        /// <summary>Queues a request, a JSON object with "module" and "action": it is numbered,
        /// stored, and sent one at a time until the server reports it finished.</summary>
        public void Send(string text) { SendText(text, false); }
        /// <summary>Sends a request (a JSON object with "module" and "action") at once, outside
        /// the queue: it is neither numbered nor stored.</summary>
        public void SendImmediate(string text) { SendText(text, true); }
        /// <summary>Whether the socket is open.</summary>
        public bool IsConnected() { return Connected(); }
        /// <summary>Starts a new session's queue (what was queued is dropped, numbering starts
        /// again) and runs <paramref name="callback"/> once the requests sent before
        /// <see cref="WillEnterMain"/> are finished.</summary>
        public void SetSyncDataCallback(Action callback) { SyncDataCallback(callback); }
        /// <summary>Tells the connection the game enters its main screen: queued requests go out
        /// from now on.</summary>
        public void WillEnterMain() { EnterMain(); }
        /// <summary>Tells the connection the login after a reconnect is done: the requests
        /// still queued are sent again.</summary>
        public void OnRelogined() { Relogined(); }
        /// <summary>Closes the socket.</summary>
        public void CloseAsync() { Close(); }

        /// <summary>GETs <paramref name="url"/>; <paramref name="callback"/> runs once with the JSON
        /// reply (an empty object for a reply that is not JSON, {"ret":100,"msg":...} when every
        /// one of <paramref name="count"/> attempts, 2 s apart, failed). <paramref name="msg"/>
        /// names the request in the log.</summary>
        public static void HttpGet(string url, Action<JsonValue> callback, int count, string msg)
        {
            Http(0, url, null, Wrap(callback), count, msg);
        }

        /// <summary>POSTs <paramref name="data"/> as JSON to <paramref name="url"/>; the reply and
        /// the attempts as for <see cref="HttpGet"/>.</summary>
        public static void HttpPost(string url, JsonValue data, Action<JsonValue> callback, int count, string msg)
        {
            Http(1, url, data == null ? null : data.ToString(), Wrap(callback), count, msg);
        }

        /// <summary>POSTs the members of <paramref name="formData"/> as a form to <paramref name="url"/>;
        /// the reply and the attempts as for <see cref="HttpGet"/>.</summary>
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
