#pragma once

#include <array>
#include <boost/asio/buffer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/file.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace brindle {

// A response body that streams a text or an open file in chunks, so large
// files never sit in memory whole. It can corrupt what it sends (every byte
// flipped) or stop after some bytes, in which case the write fails and the
// connection is dropped mid-body.
struct ReplyBody {
    struct value_type {
        std::string text;
        boost::beast::file file;  // used instead of text when open
        // The part of the file sent: from fileOffset, fileSize bytes.
        std::uint64_t fileOffset = 0;
        std::uint64_t fileSize = 0;
        bool corrupt = false;
        std::optional<std::uint64_t> stopAfter;
        // Sent chunked, without end.
        bool endless = false;

        std::uint64_t Size() const { return file.is_open() ? fileSize : text.size(); }
        // Body bytes that actually go out.
        std::uint64_t BytesToSend() const { return stopAfter.value_or(Size()); }
    };

    static std::uint64_t size(const value_type& body) { return body.Size(); }

    class writer {
    public:
        using const_buffers_type = boost::asio::const_buffer;

        template <bool isRequest, class Fields>
        writer(boost::beast::http::header<isRequest, Fields>&, value_type& body) : body_(body) {}

        void init(boost::beast::error_code& ec);
        boost::optional<std::pair<const_buffers_type, bool>> get(boost::beast::error_code& ec);

    private:
        std::size_t ReadChunk(std::size_t wanted, boost::beast::error_code& ec);

        value_type& body_;
        std::uint64_t sent_ = 0;
        std::array<char, 64 * 1024> chunk_{};
    };
};

}  // namespace brindle
