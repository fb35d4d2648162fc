using System;

namespace Brindlemoor
{
    // Not for scripts: the host runs this once on a worker thread while the
    // game loads, so that the JIT compiles the JSON code (and Newtonsoft.Json
    // builds its tables) there rather than in the frame of the first message
    // a script builds or receives. Pure managed work: no internal call, no
    // shell state. Answers "" when every read came out as written, else what
    // differed or what was thrown.
    static class JsonWarmUp
    {
        const string Message = "{\"seq\":3,\"cmd\":\"word\",\"body\":{\"action\":\"level\",\"response\":{\"code\":0," +
                               "\"codeMsg\":\"ok\",\"data\":{\"level\":2,\"letters\":\"TEA\",\"lengths\":[3,3]," +
                               "\"found\":[{\"index\":0,\"word\":\"ATE\"}],\"done\":false,\"ratio\":0.5,\"big\":4294967296,\"none\":null}}}}";
        const string Reply = "{\"module\":\"word\",\"action\":\"check\",\"level\":2,\"word\":\"TEA\",\"lengths\":[3,3]," +
                             "\"ratio\":0.5,\"big\":4294967296,\"done\":false,\"none\":null}";

        internal static string Run()
        {
            try
            {
                JsonValue message = JsonValue.Parse(Message);
                JsonValue data = message["body"]["response"]["data"];
                if ((int)message["seq"] != 3 || (string)message["cmd"] != "word") return "the envelope read wrong";
                if (data.GetInt("level") != 2 || data.GetString("letters") != "TEA" || data.GetBool("done", true) ||
                    data.GetDouble("ratio") != 0.5 || data.GetLong("big") != 4294967296L || !data["none"].IsNull)
                    return "the data read wrong";
                JsonValue found = data["found"];
                if (!found.IsArray || found.Count != 1 || (string)found[0]["word"] != "ATE" || !data.ContainsKey("lengths"))
                    return "the array read wrong";
                JsonValue lengths = JsonValue.NewArray();
                foreach (string key in data.Keys)
                    if (key == "lengths")
                        for (int i = 0; i < data[key].Count; i++) lengths.Add((int)data[key][i]);
                JsonValue reply = JsonValue.NewObject().Set("module", "word").Set("action", "check");
                reply["level"] = (long)data["level"];
                reply["word"] = (string)data["letters"];
                reply["lengths"] = lengths;
                reply["ratio"] = (double)data["ratio"];
                reply["big"] = data.GetLong("big");
                reply["done"] = (bool)data["done"];
                reply["none"] = null;
                string text = reply.ToString();
                return text == Reply ? "" : "the reply was written as " + text;
            }
            catch (Exception e)
            {
                return e.GetType().FullName + ": " + e.Message;
            }
        }
    }
}
