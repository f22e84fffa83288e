#include "FrameExtents.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

namespace pelmora {

namespace {

constexpr std::chrono::milliseconds answerTimeout { 500 };
// How often the window's property is read while the window manager has not set it.
constexpr std::chrono::milliseconds readAgainAfter { 2 };

struct FreeDeleter {
    void operator()(void *reply) const { std::free(reply); }
};
template<typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeDeleter>;

// The atoms named, asked for all at once: one wait for the X server's answers, not one each.
template<std::size_t count>
std::array<xcb_atom_t, count> atomsNamed(
    xcb_connection_t *connection, const std::array<std::string_view, count> &names)
{
    std::array<xcb_intern_atom_cookie_t, count> asked {};
    std::transform(names.begin(), names.end(), asked.begin(), [connection](std::string_view name) {
        return xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data());
    });
    std::array<xcb_atom_t, count> atoms {};
    std::transform(asked.begin(), asked.end(), atoms.begin(), [connection](auto cookie) {
        const ReplyPtr<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection, cookie, nullptr));
        return reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
    });
    return atoms;
}

// The 32-bit values of a window's property, empty when it has none.
std::vector<uint32_t> propertyValues(
    xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr));
    if (!reply || reply->format != 32)
        return {};
    const std::span values(static_cast<const uint32_t *>(xcb_get_property_value(reply.get())),
        static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4);
    return { values.begin(), values.end() };
}

xcb_window_t rootOf(xcb_connection_t *connection, xcb_get_geometry_cookie_t asked)
{
    const ReplyPtr<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(connection, asked, nullptr));
    return reply ? reply->root : xcb_window_t { XCB_WINDOW_NONE };
}

// _NET_FRAME_EXTENTS holds left, right, top and bottom.
std::optional<QMargins> extentsOf(
    xcb_connection_t *connection, xcb_window_t window, xcb_atom_t extents)
{
    const std::vector<uint32_t> values
        = propertyValues(connection, window, extents, XCB_ATOM_CARDINAL);
    if (values.size() != 4)
        return std::nullopt;
    return QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
}

void requestExtents(
    xcb_connection_t *connection, xcb_window_t root, xcb_window_t window, xcb_atom_t request)
{
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    xcb_send_event(connection, 0, root,
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

// Waits for the window manager to set the extents on the window. Qt's event reader takes the
// property's change notice, so the property itself is read until it is there.
std::optional<QMargins> awaitExtents(
    xcb_connection_t *connection, xcb_window_t window, xcb_atom_t extents)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + answerTimeout;
    while (!xcb_connection_has_error(connection)) {
        if (const std::optional<QMargins> set = extentsOf(connection, window, extents))
            return set;
        if (Clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(readAgainAfter);
    }
    return std::nullopt;
}

std::optional<QMargins> askWindowManager(xcb_connection_t *connection, xcb_window_t window)
{
    const xcb_get_geometry_cookie_t geometry = xcb_get_geometry(connection, window);
    const auto [supported, request, extents] = atomsNamed<3>(
        connection, { "_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS" });
    const xcb_window_t root = rootOf(connection, geometry);
    if (root == XCB_WINDOW_NONE || request == XCB_ATOM_NONE)
        return std::nullopt;
    const std::vector<uint32_t> features
        = propertyValues(connection, root, supported, XCB_ATOM_ATOM);
    if (std::find(features.begin(), features.end(), request) == features.end())
        return std::nullopt;
    if (const std::optional<QMargins> known = extentsOf(connection, window, extents))
        return known;
    requestExtents(connection, root, window, request);
    return awaitExtents(connection, window, extents);
}

} // namespace

QMargins frameExtentsBeforeShow(const QWindow &window)
{
    // Qt's own connection, to the display Qt opened, whether -display or DISPLAY named it.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *const connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection))
        return {};
    return askWindowManager(connection, static_cast<xcb_window_t>(window.winId()))
        .value_or(QMargins());
}

} // namespace pelmora
