using Brindlemoor;

namespace HotFix_Project
{
    // The word module's requests. Every one goes through the socket's queue,
    // so a request made while the server is away is sent once it is back.
    sealed class WordClient
    {
        public string User = "";

        public void Levels() { Send(Request("levels")); }

        public void Level(int level) { Send(Request("level", level)); }

        public void Hint(int level) { Send(Request("hint", level)); }

        public void Check(int level, string word)
        {
            JsonValue request = Request("check", level);
            request["word"] = word;
            Send(request);
        }

        JsonValue Request(string action, int level = -1)
        {
            JsonValue request = JsonValue.NewObject();
            request["module"] = "word";
            request["action"] = action;
            request["user"] = User;
            if (level >= 0) request["level"] = level;
            return request;
        }

        static void Send(JsonValue request) { ConnManager.Instance.Send(request.ToString()); }
    }
}
