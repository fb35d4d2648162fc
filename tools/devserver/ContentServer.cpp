/*
 * Answers each HTTP request with a reply built from a file, a synthetic path or a control command.
 * Handle() is the entry: it parses the path, takes a matching fault, lets Route() build the normal
 * reply, bends that reply to the fault and records the result. Control requests leave this path
 * early, so they meet no fault and are not journaled. The fault rules and the journal belong to
 * the caller and are shared by all requests.
 */
#include "ContentServer.h"

#include <sys/stat.h>

#include <charconv>
#include <ctime>
#include <map>

#include "ByteRange.h"

namespace brindle {
namespace http = boost::beast::http;

namespace {

HttpReply Text(http::status status, std::string text) {
    HttpReply reply;
    reply.status = status;
    // These statuses never carry a body.
    if (status != http::status::no_content && status != http::status::not_modified) reply.body.text = std::move(text);
    return reply;
}

HttpReply JsonReply(const JsonValue& value) {
    HttpReply reply = Text(http::status::ok, Json::Serialize(value));
    reply.contentType = "application/json";
    return reply;
}

// The lookup is case-sensitive, so "a.TXT" is served as application/octet-stream, like any
// extension not in the table.
std::string ContentType(const std::filesystem::path& file) {
    static const std::map<std::string, std::string, std::less<>> types = {
        {".txt", "text/plain; charset=utf-8"}, {".json", "application/json"}, {".html", "text/html; charset=utf-8"},
        {".png", "image/png"},                 {".jpg", "image/jpeg"},        {".mp3", "audio/mpeg"},
        {".ogg", "audio/ogg"},                 {".wav", "audio/wav"},
    };
    auto found = types.find(file.extension().string());
    return found == types.end() ? "application/octet-stream" : found->second;
}

bool IsKnownMethod(http::verb method) {
    return method == http::verb::get || method == http::verb::head || method == http::verb::post;
}

// Turns a reply into what the fault asks for; the status replaces the reply.
void ApplyFault(const FaultRule& fault, HttpReply& reply, const std::string& redirectTo) {
    // Redirect and status each build a fresh reply, so they come before the other settings, which
    // would otherwise be lost. With both set, the status wins and the Location goes with the
    // discarded redirect.
    if (fault.redirect) {
        reply = Text(http::status::found, "redirected");
        reply.location = redirectTo;
    }
    if (fault.status) {
        reply = Text(static_cast<http::status>(*fault.status), "injected fault: status " + std::to_string(*fault.status));
    }
    reply.delay = fault.delay;
    reply.body.corrupt = fault.corrupt;
    // Half of the body as it stands now, after any replacement: 1000 bytes stop after 500, 7 after
    // 3.
    if (fault.drop) reply.body.stopAfter = reply.body.Size() / 2;
    reply.stall = fault.stall;
    reply.body.endless = fault.endless;
}

// Validators of a file's current state: the ETag changes with its size or any
// change of its modification time; Last-Modified has whole seconds.
struct Validators {
    std::string etag;
    std::string lastModified;

    static Validators Of(const std::filesystem::path& file) {
        struct stat info {};
        // A failed stat gives two empty strings instead of an error.
        if (::stat(file.c_str(), &info) != 0) return {};
        char tag[64];
        // Size, seconds and nanoseconds in hex. 4096 bytes changed at second 255 and nanosecond 10
        // give "1000-ff00000000a". The fixed nine digits for the nanoseconds keep them from
        // running into the seconds ambiguously.
        std::snprintf(tag, sizeof tag, "\"%llx-%llx%09lx\"", static_cast<unsigned long long>(info.st_size),
                      static_cast<unsigned long long>(info.st_mtim.tv_sec), static_cast<long>(info.st_mtim.tv_nsec));
        std::tm utc{};
        gmtime_r(&info.st_mtim.tv_sec, &utc);
        char date[64];
        std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &utc);
        return {tag, date};
    }

    // A range may be served when If-Range is absent or names this state exactly.
    bool Allow(std::string_view ifRange) const { return ifRange.empty() || ifRange == etag || ifRange == lastModified; }
};

}  // namespace

// Only references to faults and journal are kept; both must outlive the server.
ContentServer::ContentServer(std::filesystem::path root, FaultRules& faults, RequestJournal& journal)
    : root_(std::move(root)), faults_(faults), journal_(journal) {}

HttpReply ContentServer::Handle(const HttpRequest& request) {
    auto path = RequestPath::Parse(request.target());
    if (!path) {
        HttpReply reply = Text(http::status::bad_request, "bad request path");
        // There is no parsed path to record here, so the journal gets the raw target.
        Record(request, std::string(request.target()), reply);
        return reply;
    }
    // Comes before Take(), so a test can reset or read a server whose faults match every other
    // path.
    if (path->StartsWith("__control")) return Control(request, *path);

    // Taken once per request and before the method check, so a fault also applies to a request
    // that would get 405.
    auto fault = faults_.Take(path->Text());
    // The one fault setting needed before the reply is built, since it decides which headers and
    // status ServeFile() produces. The rest are applied to the finished reply.
    bool ranges = !(fault && fault->noRange);
    HttpReply reply = IsKnownMethod(request.method()) ? Route(request, *path, ranges)
                                                      : Text(http::status::method_not_allowed, "method not allowed");
    if (fault) {
        std::string redirectTo;
        if (fault->redirect) {
            unsigned short port = *fault->redirect == "http" ? httpPort_ : httpsPort_;
            redirectTo = *fault->redirect + "://127.0.0.1:" + std::to_string(port) + std::string(request.target());
        }
        ApplyFault(*fault, reply, redirectTo);
    }
    // Recorded after the fault, so the journal shows the status the client is given and not the
    // one it replaced.
    Record(request, path->Text(), reply);
    return reply;
}

// Plain writes without a lock, so this must be called before requests are being handled.
void ContentServer::SetPorts(unsigned short httpPort, unsigned short httpsPort) {
    httpPort_ = httpPort;
    httpsPort_ = httpsPort;
}

// A known endpoint asked with the wrong method falls through to the same 404 as an unknown one.
HttpReply ContentServer::Control(const HttpRequest& request, const RequestPath& path) {
    const std::string& what = path.Text();
    bool post = request.method() == http::verb::post;
    if (what == "/__control/journal" && request.method() == http::verb::get) return JsonReply(journal_.Entries());
    if (what == "/__control/reset" && post) {
        faults_.Clear();
        journal_.Clear();
        return Text(http::status::ok, "reset");
    }
    if (what == "/__control/fault" && post) {
        try {
            // Parse() throws before Add() is called, so a malformed rule leaves the current rules
            // as they were.
            faults_.Add(FaultRule::Parse(request.body()));
        } catch (const FaultRuleError& error) {
            return Text(http::status::bad_request, error.what());
        }
        return Text(http::status::ok, "fault added");
    }
    return Text(http::status::not_found, "no such control endpoint");
}

// Handle() lets only GET, HEAD and POST through. POST ends in the first branch; a GET that fits
// neither synthetic form, such as "/status/404/x", is looked up as a file.
HttpReply ContentServer::Route(const HttpRequest& request, const RequestPath& path, bool ranges) const {
    if (request.method() == http::verb::post) {
        return path.StartsWith("echo") ? Echo(request, path)
                                       : Text(http::status::method_not_allowed, "POST is answered under /echo");
    }
    if (path.StartsWith("status") && path.Segments().size() == 2) return Status(path);
    if (path.StartsWith("text") && path.Segments().size() > 1) {
        // The check for a second segment ensures there is text after the prefix; "/text/a/b"
        // answers "a/b".
        return Text(http::status::ok, path.Text().substr(std::string_view("/text/").size()));
    }
    return ServeFile(request, path, ranges);
}

HttpReply ContentServer::Echo(const HttpRequest& request, const RequestPath& path) const {
    JsonObject echo;
    echo["method"] = std::string(request.method_string());
    echo["path"] = path.Text();
    // Beast yields an empty string for a header that is absent, so the key is present either way.
    echo["contentType"] = std::string(request[http::field::content_type]);
    echo["body"] = request.body();
    return JsonReply(echo);
}

HttpReply ContentServer::Status(const RequestPath& path) const {
    const std::string& code = path.Segments()[1];
    unsigned status = 0;
    auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), status);
    // The whole segment must be a number. 1xx codes are refused because they are interim answers
    // that cannot end a request; 204 passes and gets no body from Text().
    if (ec != std::errc{} || end != code.data() + code.size() || status < 200 || status > 599) {
        return Text(http::status::bad_request, "status must be 200-599");
    }
    return Text(static_cast<http::status>(status), "status " + code);
}

HttpReply ContentServer::ServeFile(const HttpRequest& request, const RequestPath& path, bool ranges) const {
    std::filesystem::path file = path.Under(root_);
    std::error_code statError;
    // The error_code overload turns a failed lookup into 404 instead of an exception, and a
    // directory gets 404 as well.
    if (!std::filesystem::is_regular_file(file, statError)) return Text(http::status::not_found, "not found");

    HttpReply reply;
    boost::beast::error_code ec;
    reply.body.file.open(file.c_str(), boost::beast::file_mode::scan, ec);
    // The size is asked for only after a successful open, so the single check below covers both
    // failures.
    if (!ec) reply.body.fileSize = reply.body.file.size(ec);
    if (ec) return Text(http::status::forbidden, "cannot read file");
    reply.contentType = ContentType(file);
    // Without range support the validators are left out too, because AnswerRange() adds them
    // together with Accept-Ranges.
    if (ranges) AnswerRange(request, file, reply);
    return reply;
}

// Expects a 200 reply with the file open and fileSize set to its full size. Returning early leaves
// that whole-file reply in place with the validators added.
void ContentServer::AnswerRange(const HttpRequest& request, const std::filesystem::path& file, HttpReply& reply) {
    Validators validators = Validators::Of(file);
    reply.headers = {{http::field::accept_ranges, "bytes"},
                     {http::field::etag, validators.etag},
                     {http::field::last_modified, validators.lastModified}};
    auto asked = request.find(http::field::range);
    // If-Range is compared as text, so a date written in another format or a weak ETag gets the
    // whole file.
    if (asked == request.end() || !validators.Allow(request[http::field::if_range])) return;
    std::uint64_t size = reply.body.fileSize;
    ByteRange range = ByteRange::Resolve(asked->value(), size);
    if (range.kind == ByteRange::Kind::Whole) return;
    reply.headers.emplace_back(http::field::content_range, range.ContentRange(size));
    if (range.kind == ByteRange::Kind::Unsatisfiable) {
        // Text() builds a new reply without the open file, so the headers are carried across;
        // Content-Range then tells the client the real size.
        auto headers = std::move(reply.headers);
        reply = Text(http::status::range_not_satisfiable, "range not satisfiable");
        reply.headers = std::move(headers);
        return;
    }
    reply.status = http::status::partial_content;
    reply.body.fileOffset = range.start;
    // From here fileSize is the number of bytes to send. "bytes=10-19" gives offset 10 and size
    // 10, while Content-Range above used the full size.
    reply.body.fileSize = range.length;
}

// A HEAD reply is built just as for GET, but its body is not sent, so it counts 0 bytes.
void ContentServer::Record(const HttpRequest& request, const std::string& path, const HttpReply& reply) {
    bool headersOnly = request.method() == http::verb::head;
    journal_.Record({std::string(request.method_string()), path, static_cast<unsigned>(reply.status),
                     headersOnly ? 0 : reply.body.BytesToSend()});
}

}  // namespace brindle
