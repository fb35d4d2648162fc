using System.Collections.Generic;
using Newtonsoft.Json;
using Newtonsoft.Json.Linq;

namespace Brindlemoor
{
    /// <summary>A JSON node as the shell's documents and messages carry it: objects keep
    /// their keys in insertion order, and text is written compact.</summary>
    public sealed class JsonValue
    {
        readonly JToken token;

        JsonValue(JToken token) { this.token = token ?? JValue.CreateNull(); }

        /// <summary>The value written in <paramref name="text"/>; throws
        /// Newtonsoft.Json.JsonReaderException for text that is not JSON.</summary>
        public static JsonValue Parse(string text) { return new JsonValue(JToken.Parse(text)); }

        /// <summary>A new empty object.</summary>
        public static JsonValue NewObject() { return new JsonValue(new JObject()); }

        /// <summary>A new empty array.</summary>
        public static JsonValue NewArray() { return new JsonValue(new JArray()); }

        /// <summary>The value of a script object, its public fields and properties as keys (null for
        /// null).</summary>
        public static JsonValue From(object value) { return new JsonValue(value == null ? JValue.CreateNull() : JToken.FromObject(value)); }

        /// <summary>Whether this is an object.</summary>
        public bool IsObject { get { return token.Type == JTokenType.Object; } }
        /// <summary>Whether this is an array.</summary>
        public bool IsArray { get { return token.Type == JTokenType.Array; } }
        /// <summary>Whether this is JSON null.</summary>
        public bool IsNull { get { return token.Type == JTokenType.Null; } }
        /// <summary>The number of keys of an object or elements of an array; 0 for anything else.</summary>
        public int Count { get { return token is JContainer ? ((JContainer)token).Count : 0; } }

        /// <summary>An object's keys in their order; none for anything else.</summary>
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

        /// <summary>Whether this is an object with the key <paramref name="key"/>.</summary>
        public bool ContainsKey(string key)
        {
            JObject obj = token as JObject;
            return obj != null && obj[key] != null;
        }

        /// <summary>Null for a missing key; setting appends a new key at the end.</summary>
        public JsonValue this[string key]
        {
            get
            {
                JToken found = token[key];
                return found == null ? null : new JsonValue(found);
            }
            set { ((JObject)token)[key] = value == null ? JValue.CreateNull() : value.token; }
        }

        /// <summary>An array's element; throws System.ArgumentOutOfRangeException outside it.</summary>
        public JsonValue this[int index]
        {
            get { return new JsonValue(token[index]); }
            set { ((JArray)token)[index] = value.token; }
        }

        /// <summary>Appends an element to an array.</summary>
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

        /// <summary>The text at <paramref name="key"/> of an object; <paramref name="fallback"/>
        /// when this is no object, the key is missing or its value is not a string.</summary>
        public string GetString(string key, string fallback = null)
        {
            JToken found = Member(key);
            return found != null && found.Type == JTokenType.String ? (string)found : fallback;
        }

        /// <summary>The whole number at <paramref name="key"/> of an object; <paramref name="fallback"/>
        /// when this is no object, the key is missing, or its value is not a whole number that fits
        /// an int (a fraction, a string or a bool is not read as one).</summary>
        public int GetInt(string key, int fallback = 0)
        {
            long value = GetLong(key, (long)int.MaxValue + 1);
            return value >= int.MinValue && value <= int.MaxValue ? (int)value : fallback;
        }

        /// <summary>As <see cref="GetInt"/>, for a whole number that fits a long.</summary>
        public long GetLong(string key, long fallback = 0)
        {
            JValue found = Member(key) as JValue;
            if (found == null || found.Type != JTokenType.Integer) return fallback;
            try
            {
                return (long)found;
            }
            catch (System.OverflowException)
            {
                return fallback;
            }
        }

        /// <summary>The number (whole or not) at <paramref name="key"/> of an object;
        /// <paramref name="fallback"/> when this is no object, the key is missing or its value is
        /// not a number.</summary>
        public double GetDouble(string key, double fallback = 0)
        {
            JToken found = Member(key);
            bool number = found != null && (found.Type == JTokenType.Integer || found.Type == JTokenType.Float);
            return number ? (double)found : fallback;
        }

        /// <summary>true or false at <paramref name="key"/> of an object; <paramref name="fallback"/>
        /// when this is no object, the key is missing or its value is not a bool.</summary>
        public bool GetBool(string key, bool fallback = false)
        {
            JToken found = Member(key);
            return found != null && found.Type == JTokenType.Boolean ? (bool)found : fallback;
        }

        /// <summary>Sets <paramref name="key"/> of an object as the indexer does and returns this
        /// object, so a message is built in one expression:
        /// <c>JsonValue.NewObject().Set("module", "word").Set("level", 3)</c>.</summary>
        public JsonValue Set(string key, JsonValue value)
        {
            this[key] = value;
            return this;
        }

        JToken Member(string key)
        {
            JObject obj = token as JObject;
            return obj == null || key == null ? null : obj[key];
        }

        /// <summary>A typed read, script-defined classes included.</summary>
        public T ToObject<T>() { return token.ToObject<T>(); }

        /// <summary>The value as compact JSON text.</summary>
        public override string ToString() { return token.ToString(Formatting.None); }

        /// <summary>A string's text; null for null.</summary>
        public static explicit operator string(JsonValue value) { return value == null ? null : (string)value.token; }
        /// <summary>A number as an int; throws for other kinds.</summary>
        public static explicit operator int(JsonValue value) { return (int)value.token; }
        /// <summary>A number as a long; throws for other kinds.</summary>
        public static explicit operator long(JsonValue value) { return (long)value.token; }
        /// <summary>A number as a double; throws for other kinds.</summary>
        public static explicit operator double(JsonValue value) { return (double)value.token; }
        /// <summary>true or false; throws for other kinds.</summary>
        public static explicit operator bool(JsonValue value) { return (bool)value.token; }
        /// <summary>A string value.</summary>
        public static implicit operator JsonValue(string value) { return new JsonValue(new JValue(value)); }
        /// <summary>A number value.</summary>
        public static implicit operator JsonValue(int value) { return new JsonValue(new JValue(value)); }
        /// <summary>A number value.</summary>
        public static implicit operator JsonValue(long value) { return new JsonValue(new JValue(value)); }
        /// <summary>A number value.</summary>
        public static implicit operator JsonValue(double value) { return new JsonValue(new JValue(value)); }
        /// <summary>true or false.</summary>
        public static implicit operator JsonValue(bool value) { return new JsonValue(new JValue(value)); }
    }

    /// <summary>Reading and writing script objects as JSON text.</summary>
    public static class JsonMapper
    {
        /// <summary>A script object of type <typeparamref name="T"/> read from JSON text.</summary>
        public static T ToObject<T>(string text) { return JsonConvert.DeserializeObject<T>(text); }

        /// <summary>A script object written as compact JSON text.</summary>
        public static string ToJson(object value) { return JsonConvert.SerializeObject(value, Formatting.None); }
    }
}
