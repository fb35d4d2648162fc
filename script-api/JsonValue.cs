using System.Collections.Generic;
using Newtonsoft.Json;
using Newtonsoft.Json.Linq;

namespace Brindlemoor
{
    // A JSON node as the shell's documents and messages carry it: objects keep
    // their keys in insertion order, and text is written compact.
    public sealed class JsonValue
    {
        readonly JToken token;

        JsonValue(JToken token) { this.token = token ?? JValue.CreateNull(); }

        public static JsonValue Parse(string text) { return new JsonValue(JToken.Parse(text)); }

        public static JsonValue NewObject() { return new JsonValue(new JObject()); }

        public static JsonValue NewArray() { return new JsonValue(new JArray()); }

        public static JsonValue From(object value) { return new JsonValue(value == null ? JValue.CreateNull() : JToken.FromObject(value)); }

        public bool IsObject { get { return token.Type == JTokenType.Object; } }
        public bool IsArray { get { return token.Type == JTokenType.Array; } }
        public bool IsNull { get { return token.Type == JTokenType.Null; } }
        public int Count { get { return token is JContainer ? ((JContainer)token).Count : 0; } }

        public IEnumerable<string> Keys
        {
            get
            {
                JObject obj = token as JObject;
                if (obj == null)
                    yield break;
                foreach (JProperty property in obj.Properties())
                    yield return property.Name;
            }
        }

        public bool ContainsKey(string key)
        {
            JObject obj = token as JObject;
            return obj != null && obj[key] != null;
        }

        // Null for a missing key; setting appends a new key at the end.
        public JsonValue this[string key]
        {
            get
            {
                JToken found = token[key];
                return found == null ? null : new JsonValue(found);
            }
            set { ((JObject)token)[key] = value == null ? JValue.CreateNull() : value.token; }
        }

        public JsonValue this[int index]
        {
            get { return new JsonValue(token[index]); }
            set { ((JArray)token)[index] = value.token; }
        }

        public void Add(JsonValue value) { ((JArray)token).Add(value.token); }

        /// <summary>Removes a key of an object; false when it has none (or this is no object).</summary>
        public bool Remove(string key)
        {
            JObject obj = token as JObject;
            return obj != null && obj.Remove(key);
        }

        /// <summary>Removes an element of an array; false when the index is outside it
        /// (or this is no array).</summary>
        public bool Remove(int index)
        {
            JArray array = token as JArray;
            if (array == null || index < 0 || index >= array.Count) return false;
            array.RemoveAt(index);
            return true;
        }

        // A typed read, script-defined classes included.
        public T ToObject<T>() { return token.ToObject<T>(); }

        public override string ToString() { return token.ToString(Formatting.None); }

        public static explicit operator string(JsonValue value) { return value == null ? null : (string)value.token; }
        public static explicit operator int(JsonValue value) { return (int)value.token; }
        public static explicit operator long(JsonValue value) { return (long)value.token; }
        public static explicit operator double(JsonValue value) { return (double)value.token; }
        public static explicit operator bool(JsonValue value) { return (bool)value.token; }
        public static implicit operator JsonValue(string value) { return new JsonValue(new JValue(value)); }
        public static implicit operator JsonValue(int value) { return new JsonValue(new JValue(value)); }
        public static implicit operator JsonValue(long value) { return new JsonValue(new JValue(value)); }
        public static implicit operator JsonValue(double value) { return new JsonValue(new JValue(value)); }
        public static implicit operator JsonValue(bool value) { return new JsonValue(new JValue(value)); }
    }

    // Reading and writing script objects as JSON text.
    public static class JsonMapper
    {
        public static T ToObject<T>(string text) { return JsonConvert.DeserializeObject<T>(text); }

        public static string ToJson(object value) { return JsonConvert.SerializeObject(value, Formatting.None); }
    }
}
