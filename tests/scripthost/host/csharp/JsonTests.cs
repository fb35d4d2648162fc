using System;
using System.Collections;
using Brindlemoor;

namespace HotFix_Project
{
    // JsonValue's typed getters and Set, from script code.
    public static class JsonTests
    {
        const string Document =
            "{\"word\":\"RING\",\"level\":1201,\"big\":5000000000,\"huge\":123456789012345678901234," +
            "\"ecpm\":12.5,\"done\":true,\"none\":null,\"count\":\"3\",\"list\":[1]}";

        public static IEnumerator TypedGettersWithFallbacks()
        {
            JsonValue data = JsonValue.Parse(Document);
            // key, then what each getter answers with the fallbacks "-", -1, -1, -1.5, false
            object[][] rows = {
                new object[] { "word", "RING", -1, -1L, -1.5, false },
                new object[] { "level", "-", 1201, 1201L, 1201.0, false },
                new object[] { "big", "-", -1, 5000000000L, 5000000000.0, false },
                new object[] { "huge", "-", -1, -1L, 1.2345678901234568e23, false },
                new object[] { "ecpm", "-", -1, -1L, 12.5, false },
                new object[] { "done", "-", -1, -1L, -1.5, true },
                new object[] { "none", "-", -1, -1L, -1.5, false },
                new object[] { "count", "3", -1, -1L, -1.5, false },
                new object[] { "list", "-", -1, -1L, -1.5, false },
                new object[] { "missing", "-", -1, -1L, -1.5, false },
                new object[] { null, "-", -1, -1L, -1.5, false },
            };
            foreach (object[] row in rows)
            {
                string key = (string)row[0];
                Check.Equal((string)row[1], data.GetString(key, "-"), "GetString " + key);
                Check.Equal((int)row[2], data.GetInt(key, -1), "GetInt " + key);
                Check.Equal((long)row[3], data.GetLong(key, -1), "GetLong " + key);
                Check.That(Math.Abs((double)row[4] - data.GetDouble(key, -1.5)) <= 1e-9 * Math.Abs((double)row[4]),
                           "GetDouble " + key + ": " + data.GetDouble(key, -1.5));
                Check.Equal((bool)row[5], data.GetBool(key, false), "GetBool " + key);
            }
            Check.Equal(7, data.GetInt("missing", 7), "the fallback given");
            Check.Equal(0, data.GetInt("missing"), "the default fallback");
            Check.Equal(null, data.GetString("missing"), "no text: null");
            JsonValue array = data["list"];
            Check.Equal(-1, array.GetInt("0", -1), "an array has no keys");
            Check.Equal("x", JsonValue.Parse("\"RING\"").GetString("word", "x"), "a string has no keys");
            yield break;
        }

        public static IEnumerator SetBuildsAMessageInOneExpression()
        {
            JsonValue message = JsonValue.NewObject().Set("module", "word").Set("level", 3).Set("fresh", true)
                                    .Set("ecpm", 2.5).Set("found", JsonValue.NewArray()).Set("module", "user");
            Check.Equal("{\"module\":\"user\",\"level\":3,\"fresh\":true,\"ecpm\":2.5,\"found\":[]}", message.ToString(),
                        "keys in their first order, a second Set replaces the value");
            yield break;
        }
    }
}
