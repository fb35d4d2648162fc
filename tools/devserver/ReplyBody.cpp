/*
 * Feeds a reply body to Beast's serializer one chunk at a time. After init, each call of get fills
 * the same chunk_ buffer through ReadChunk and returns a view of it, so a chunk is valid only
 * until the next call. sent_ carries the position between calls.
 */
#include "ReplyBody.h"

#include <algorithm>
#include <boost/system/errc.hpp>
#include <cstring>

namespace brindle {

void ReplyBody::writer::init(boost::beast::error_code& ec) {
    ec = {};
    if (body_.file.is_open()) body_.file.seek(body_.fileOffset, ec);
}

std::size_t ReplyBody::writer::ReadChunk(std::size_t wanted, boost::beast::error_code& ec) {
    if (body_.file.is_open()) return body_.file.read(chunk_.data(), wanted, ec);
    std::memcpy(chunk_.data(), body_.text.data() + sent_, wanted);
    return wanted;
}

auto ReplyBody::writer::get(boost::beast::error_code& ec) -> boost::optional<std::pair<const_buffers_type, bool>> {
    ec = {};
    // Returns before sent_ is touched, so the flag for more data stays true on every call.
    if (body_.endless) {
        chunk_.fill('x');
        return std::make_pair(const_buffers_type(chunk_.data(), chunk_.size()), true);
    }
    std::uint64_t end = body_.BytesToSend();
    if (sent_ >= end) {
        if (body_.stopAfter) ec = boost::system::errc::make_error_code(boost::system::errc::connection_aborted);
        return boost::none;
    }
    auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(chunk_.size(), end - sent_));
    std::size_t got = ReadChunk(wanted, ec);
    if (ec) return boost::none;
    if (got == 0) {
        // The file shrank under us: fail rather than send a short body.
        ec = boost::system::errc::make_error_code(boost::system::errc::io_error);
        return boost::none;
    }
    if (body_.corrupt) {
        for (std::size_t i = 0; i < got; ++i) chunk_[i] = static_cast<char>(~chunk_[i]);
    }
    sent_ += got;
    // With stopAfter 100, the first call sends 100 bytes and still promises more, so the
    // serializer calls again and gets the error above.
    bool more = sent_ < end || body_.stopAfter.has_value();
    return std::make_pair(const_buffers_type(chunk_.data(), got), more);
}

}  // namespace brindle
