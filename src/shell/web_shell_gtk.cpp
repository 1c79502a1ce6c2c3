// The shell over GTK 3 and WebKitGTK: one window, one web view showing the
// embedded page from memory under the application's own URI scheme, and the
// host bridge's messages carried through a script message handler whose
// replies settle the page's promises. What the messages and answers hold is
// the bridge's (shell/bridge.h).
#include "shell/web_shell.h"

#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <webkit2/webkit2.h>
// Xlib's macro of this name would rename the shell's result type.
#undef Status
#include <zlib.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "shell/bridge.h"
#include "shell/view_extras.h"

namespace tarnwick {

namespace {

struct PendingCommand;

// Clicks and key presses made while a command ran wait in the display
// server's queue and would reach the page after the answer, when it has
// enabled its button again: those made up to the answer are dropped.
struct InputGuard {
    bool holding = false;
    guint32 until = 0;  // the display server's time of the answer
    gint64 set_at = 0;  // g_get_monotonic_time() then
};

struct ShellState {
    const ShellContext* context = nullptr;
    ShellCommandHandler handler;
    std::string start_page;  // "<scheme>://localhost" and the page's path
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    bool page_loaded = false;
    std::string failure;  // set when the web view ends before showing the page
    // Command calls waiting for the window to show the page's latest frame.
    std::vector<std::unique_ptr<PendingCommand>> pending;
    InputGuard input_guard;
};

// The application's own page, possibly with a query or a fragment.
bool is_own_page(const ShellState& state, const char* uri) {
    if (uri == nullptr || !std::string_view(uri).starts_with(state.start_page)) return false;
    char next = uri[state.start_page.size()];
    return next == '\0' || next == '#' || next == '?';
}

// ---- replies to the bridge ------------------------------------------------

// Settles one bridge call with its answer, the bridge's JSON text.
void answer_call(WebKitScriptMessageReply* reply, JSCContext* js, const std::string& answer) {
    JSCValue* result = jsc_value_new_from_json(js, answer.c_str());
    webkit_script_message_reply_return_value(reply, result);
    g_object_unref(result);
}

// ---- the folder picker ----------------------------------------------------

struct PickerCall {
    WebKitScriptMessageReply* reply;
    JSCContext* js;
};

// The page holds texts only, so a folder whose name is not valid UTF-8 is
// given as its display name, with U+FFFD for each byte that cannot be read:
// a path that names no folder, never another folder such as its parent.
std::string folder_text(const gchar* path) {
    gchar* shown = g_filename_display_name(path);
    std::string text(shown);
    g_free(shown);
    return text;
}

void on_picker_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    auto* call = static_cast<PickerCall*>(data);
    nlohmann::json answer;  // null: cancelled
    if (response == GTK_RESPONSE_ACCEPT) {
        gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
        if (path != nullptr) answer = folder_text(path);
        g_free(path);
    }
    answer_call(call->reply, call->js, bridge_answer(true, answer));
    webkit_script_message_reply_unref(call->reply);
    g_object_unref(call->js);
    delete call;
    g_object_unref(dialog);
}

// The folder the dialog opens at, never its list of recent files, where
// nothing can be selected: the folder the page names (the one in its path
// field) when that is an existing folder, else the home folder.
std::string picker_start(const std::string& named) {
    std::string start = g_get_home_dir();
    gchar* path = g_filename_from_utf8(named.c_str(), -1, nullptr, nullptr, nullptr);
    if (path != nullptr && *path != '\0' && g_file_test(path, G_FILE_TEST_IS_DIR)) start = path;
    g_free(path);
    return start;
}

void open_folder_picker(ShellState& state, const PickFolder& pick, WebKitScriptMessageReply* reply, JSCContext* js) {
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new("Select Folder", GTK_WINDOW(state.window), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                    "_Select", "_Cancel");
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), FALSE);
    GFile* folder = g_file_new_for_path(picker_start(pick.start_folder).c_str());
    gtk_file_chooser_set_current_folder_file(GTK_FILE_CHOOSER(dialog), folder, nullptr);
    g_object_unref(folder);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    auto* call = new PickerCall{webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(js))};
    g_signal_connect(dialog, "response", G_CALLBACK(on_picker_response), call);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// ---- input made while a command ran ---------------------------------------
//
// The command keeps the event loop busy, so what the user clicks or types
// meanwhile is read only after the answer. The display server stamps every
// event with its time, in milliseconds that wrap around after 2^32: events
// stamped up to the moment of the answer are dropped before the toolkit sees
// them, while later ones, and events without a time, pass.

bool is_click_key_or_touch(const GdkEvent* event) {
    switch (event->type) {
        case GDK_BUTTON_PRESS:
        case GDK_2BUTTON_PRESS:
        case GDK_3BUTTON_PRESS:
        case GDK_BUTTON_RELEASE:
        case GDK_KEY_PRESS:
        case GDK_KEY_RELEASE:
        case GDK_TOUCH_BEGIN:
        case GDK_TOUCH_UPDATE:
        case GDK_TOUCH_END:
        case GDK_TOUCH_CANCEL: return true;
        default: return false;
    }
}

// Whether `time` is the same as or earlier than `mark`, on the wrapping clock.
bool not_later(guint32 time, guint32 mark) { return static_cast<gint32>(time - mark) <= 0; }

// The queued input is read moments after the answer. A guard that no click
// or key has lifted within a day ends then, long before the clock's round of
// 49 days could make new input look older than the answer.
constexpr gint64 kLongestHoldUs = G_GINT64_CONSTANT(24) * 3600 * G_USEC_PER_SEC;

// Whether the guard drops this event; lifts the guard once input made after
// the answer arrives, since events come in the order of their times.
bool held_back(InputGuard& guard, const GdkEvent* event) {
    if (!guard.holding || !is_click_key_or_touch(event)) return false;
    guint32 time = gdk_event_get_time(event);
    if (time == GDK_CURRENT_TIME) return false;
    if (not_later(time, guard.until) && g_get_monotonic_time() - guard.set_at < kLongestHoldUs) return true;
    guard.holding = false;
    return false;
}

void on_toolkit_event(GdkEvent* event, gpointer data) {
    if (held_back(static_cast<ShellState*>(data)->input_guard, event)) return;
    gtk_main_do_event(event);
}

void pass_to_toolkit(GdkEvent* event, gpointer) { gtk_main_do_event(event); }

// Called when a command has returned and before the loop runs on: from now on
// the input that waits in the queue is dropped. Only the X server tells its
// time; elsewhere nothing is held back.
void hold_back_queued_input(ShellState& state) {
    GdkWindow* window = gtk_widget_get_window(state.window);
    if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return;
    state.input_guard.until = gdk_x11_get_server_time(window);
    state.input_guard.set_at = g_get_monotonic_time();
    state.input_guard.holding = true;
}

void install_input_guard(ShellState& state) {
    gdk_event_handler_set(on_toolkit_event, &state, nullptr);
    // The server's time is read through a property change on the window.
    gtk_widget_add_events(state.window, GDK_PROPERTY_CHANGE_MASK);
}

void remove_input_guard() { gdk_event_handler_set(pass_to_toolkit, nullptr, nullptr); }

// ---- command calls --------------------------------------------------------
//
// A command call runs on the event-loop thread, but not at once: first the
// window paints the page's latest frame, which already holds what the page
// changed before the call (the bridge waits for that), and only on the next
// frame clock tick, with that frame painted and sent to the display, does the
// command run. If the window paints nothing (it is not shown), a timer runs
// the command anyway.

constexpr guint kTickFallbackMs = 1000;

struct PendingCommand {
    ShellState* state = nullptr;
    InvokeCommand invoke;
    WebKitScriptMessageReply* reply = nullptr;
    JSCContext* js = nullptr;
    guint tick = 0;
    guint timer = 0;
    int ticks = 0;
};

// Drops a call without answering it; the page is going away with the window.
void forget(PendingCommand& call) {
    if (call.tick != 0) gtk_widget_remove_tick_callback(GTK_WIDGET(call.state->view), call.tick);
    if (call.timer != 0) g_source_remove(call.timer);
    webkit_script_message_reply_unref(call.reply);
    g_object_unref(call.js);
}

void run_pending(PendingCommand* call) {
    ShellState& state = *call->state;
    gdk_display_sync(gdk_display_get_default());
    std::string answer = answer_command(state.handler, call->invoke);
    hold_back_queued_input(state);
    answer_call(call->reply, call->js, answer);
    forget(*call);
    for (auto it = state.pending.begin(); it != state.pending.end(); ++it) {
        if (it->get() == call) {
            state.pending.erase(it);
            break;
        }
    }
}

gboolean on_pending_tick(GtkWidget*, GdkFrameClock*, gpointer data) {
    auto* call = static_cast<PendingCommand*>(data);
    // The first tick starts the frame that paints the page; the second comes
    // after it.
    if (++call->ticks < 2) return G_SOURCE_CONTINUE;
    call->tick = 0;
    run_pending(call);
    return G_SOURCE_REMOVE;
}

gboolean on_pending_timer(gpointer data) {
    auto* call = static_cast<PendingCommand*>(data);
    call->timer = 0;
    run_pending(call);
    return G_SOURCE_REMOVE;
}

// Queues a command call until the window has shown the page's latest frame.
void queue_command(ShellState& state, InvokeCommand invoke, WebKitScriptMessageReply* reply, JSCContext* js) {
    auto call = std::make_unique<PendingCommand>();
    call->state = &state;
    call->invoke = std::move(invoke);
    call->reply = webkit_script_message_reply_ref(reply);
    call->js = JSC_CONTEXT(g_object_ref(js));
    GtkWidget* view = GTK_WIDGET(state.view);
    call->tick = gtk_widget_add_tick_callback(view, on_pending_tick, call.get(), nullptr);
    call->timer = g_timeout_add(kTickFallbackMs, on_pending_timer, call.get());
    gtk_widget_queue_draw(view);
    state.pending.push_back(std::move(call));
}

// The message's JSON text, empty when the web view cannot give one.
std::string message_text(JSCValue* value) {
    char* text = jsc_value_to_json(value, 0);
    std::string message = text != nullptr ? text : "";
    g_free(text);
    return message;
}

gboolean on_bridge_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
    auto& state = *static_cast<ShellState*>(data);
    JSCContext* js = jsc_value_get_context(value);
    bool own_page = is_own_page(state, webkit_web_view_get_uri(state.view));
    BridgeCall call = read_call(own_page ? message_text(value) : std::string(), own_page);
    if (auto* invoke = std::get_if<InvokeCommand>(&call)) {
        queue_command(state, std::move(*invoke), reply, js);
    } else if (auto* pick = std::get_if<PickFolder>(&call)) {
        open_folder_picker(state, *pick, reply, js);
    } else {
        answer_call(reply, js, bridge_answer(false, std::get<RejectCall>(call).text));
    }
    return TRUE;
}

// ---- serving the embedded page --------------------------------------------

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
    auto& state = *static_cast<ShellState*>(data);
    const ShellAsset& page = state.context->start_page;
    const char* path = webkit_uri_scheme_request_get_path(request);
    if (path == nullptr || page.path != path) {
        GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found: %s", path ? path : "");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    auto* bytes = static_cast<Bytef*>(g_malloc(page.size > 0 ? page.size : 1));
    uLongf length = page.size;
    int inflated = uncompress(bytes, &length, page.deflated.data(), page.deflated.size());
    if (inflated != Z_OK || length != page.size) {
        g_free(bytes);
        GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_FAILED, "the embedded page is damaged");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    GBytes* body = g_bytes_new_take(bytes, length);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
    std::string mime(page.mime_type);
    webkit_uri_scheme_response_set_content_type(response, mime.c_str());
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(body);
}

// ---- what the window refuses ----------------------------------------------

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
    auto& state = *static_cast<ShellState*>(data);
    switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
            WebKitNavigationAction* action =
                webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
            if (is_own_page(state, uri)) {
                webkit_policy_decision_use(decision);
            } else {
                webkit_policy_decision_ignore(decision);
            }
            return TRUE;
        }
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: webkit_policy_decision_ignore(decision); return TRUE;
        default: return FALSE;
    }
}

GtkWidget* on_create_web_view(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// A drop onto the window is taken by the window and changes nothing.
void on_drag_data_received(GtkWidget*, GdkDragContext* drag, gint, gint, GtkSelectionData*, guint, guint time,
                           gpointer) {
    gtk_drag_finish(drag, FALSE, FALSE, time);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event == WEBKIT_LOAD_FINISHED) static_cast<ShellState*>(data)->page_loaded = true;
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto& state = *static_cast<ShellState*>(data);
    if (state.page_loaded) return;
    state.failure = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                        ? "the web view's process ran out of memory during start-up"
                        : "the web view's process ended during start-up";
    gtk_widget_destroy(state.window);
}

// ---- start-up -------------------------------------------------------------

std::string display_failure() {
    const char* display = g_getenv("DISPLAY");
    const char* wayland = g_getenv("WAYLAND_DISPLAY");
    if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0')) {
        return "cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    }
    std::string name = display != nullptr && *display != '\0' ? display : wayland;
    return "cannot open display " + name;
}

std::string joined_path(const char* base, std::string_view leaf) {
    gchar* path = g_build_filename(base, std::string(leaf).c_str(), nullptr);
    std::string result(path);
    g_free(path);
    return result;
}

// What the process sets before the toolkit starts.
void prepare_process(const ShellContext& context) {
    // The web view hands its frames to the window in plain shared memory.
    // Its default, buffers shared through the graphics driver, first sets up
    // that driver in both of its processes, which on a software renderer
    // costs about a third of a second before the first frame and draws a
    // still page no better. Set before any thread starts; a value the user
    // has set stays.
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    g_set_prgname(std::string(context.app_id).c_str());
    g_set_application_name(std::string(context.window.title).c_str());
}

// The web context: local storage (the page's theme) in the user's data
// folder, and the embedded page served under the application's own scheme.
WebKitWebContext* make_web_context(ShellState& state) {
    std::string app_id(state.context->app_id);
    std::string data_dir = joined_path(g_get_user_data_dir(), app_id);
    std::string cache_dir = joined_path(g_get_user_cache_dir(), app_id);
    WebKitWebsiteDataManager* data_manager =
        webkit_website_data_manager_new("base-data-directory", data_dir.c_str(), "base-cache-directory",
                                        cache_dir.c_str(), nullptr);
    WebKitWebContext* web_context = webkit_web_context_new_with_website_data_manager(data_manager);
    g_object_unref(data_manager);
    webkit_web_context_set_cache_model(web_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    std::string scheme(state.context->uri_scheme);
    webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), on_scheme_request, &state, nullptr);
    webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(web_context),
                                                          scheme.c_str());
    return web_context;
}

// The host bridge: its channel, whose messages go to on_bridge_message, and
// its script in every page. Null when the channel cannot be registered.
WebKitUserContentManager* make_bridge(ShellState& state) {
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    std::string channel(kBridgeChannel);
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(content, channel.c_str(), nullptr)) {
        g_object_unref(content);
        return nullptr;
    }
    std::string signal = "script-message-with-reply-received::" + channel;
    g_signal_connect(content, signal.c_str(), G_CALLBACK(on_bridge_message), &state);
    std::string script(bridge_script());
    WebKitUserScript* bridge = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, bridge);
    webkit_user_script_unref(bridge);
    return content;
}

// The page's own colour, shown from the first frame on under the page and
// around the web view instead of the toolkit's white.
std::optional<GdkRGBA> page_colour(const ShellWindow& window) {
    std::string background(window.background);
    GdkRGBA colour{};
    if (background.empty() || !gdk_rgba_parse(&colour, background.c_str())) return std::nullopt;
    return colour;
}

// The web view, taking over both references. Null when it cannot be made.
GtkWidget* make_web_view(ShellState& state, WebKitWebContext* web_context, WebKitUserContentManager* content) {
    // The page is one still card: drawing it needs no graphics processor,
    // while setting up GL composition for it (on a software renderer, with
    // its shaders compiled on a first start) costs seconds before the first
    // frame.
    WebKitSettings* settings =
        webkit_settings_new_with_settings("javascript-can-open-windows-automatically", FALSE, "enable-developer-extras",
                                          FALSE, "hardware-acceleration-policy",
                                          WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER, nullptr);
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager",
                                              content, "settings", settings, nullptr));
    g_object_unref(settings);
    g_object_unref(content);
    g_object_unref(web_context);
    if (view == nullptr) return nullptr;
    state.view = WEBKIT_WEB_VIEW(view);

    if (auto colour = page_colour(state.context->window)) webkit_web_view_set_background_color(state.view, &*colour);
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &state);
    g_signal_connect(view, "create", G_CALLBACK(on_create_web_view), &state);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &state);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &state);
    // The web view would open a dropped file as a page or paste its name into
    // the field; the window takes drops instead.
    gtk_drag_dest_unset(view);
    // The minimum inner size is the web view's own minimum.
    gtk_widget_set_size_request(view, state.context->window.min_width, state.context->window.min_height);
    return view;
}

void set_window_colour(GtkWidget* window, const ShellWindow& settings) {
    if (!page_colour(settings)) return;
    std::string css = "window { background-color: " + std::string(settings.background) + "; }";
    GtkCssProvider* style = gtk_css_provider_new();
    if (gtk_css_provider_load_from_data(style, css.c_str(), -1, nullptr)) {
        gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(style),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    g_object_unref(style);
}

void set_window_icon(GtkWindow* window, const ShellContext& context) {
    if (context.icon_size <= 0 ||
        context.icon_rgba.size() != static_cast<std::size_t>(context.icon_size) * context.icon_size * 4) {
        return;
    }
    GdkPixbuf* icon = gdk_pixbuf_new_from_data(context.icon_rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, context.icon_size,
                                               context.icon_size, context.icon_size * 4, nullptr, nullptr);
    gtk_window_set_icon(window, icon);
    g_object_unref(icon);
}

// Files and texts dropped onto the window are taken by it and change nothing.
void take_drops(GtkWidget* window) {
    static const GtkTargetEntry drop_targets[] = {
        {const_cast<gchar*>("text/uri-list"), 0, 0},
        {const_cast<gchar*>("text/plain"), 0, 1},
    };
    gtk_drag_dest_set(window, GTK_DEST_DEFAULT_ALL, drop_targets, 2,
                      static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
    g_signal_connect(window, "drag-data-received", G_CALLBACK(on_drag_data_received), nullptr);
}

// The window "main" around the web view, configured but not yet shown.
GtkWidget* make_window(const ShellContext& context, GtkWidget* view) {
    GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(widget);
    const ShellWindow& settings = context.window;
    gtk_window_set_title(window, std::string(settings.title).c_str());
    gtk_window_set_role(window, std::string(settings.label).c_str());
    gtk_window_set_default_size(window, settings.width, settings.height);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(window, settings.resizable ? TRUE : FALSE);
    gtk_window_set_decorated(window, settings.decorated ? TRUE : FALSE);
    set_window_colour(widget, settings);
    set_window_icon(window, context);
    take_drops(widget);
    g_signal_connect(widget, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_container_add(GTK_CONTAINER(widget), view);
    return widget;
}

// Loads the page, shows the window and runs the event loop until the window
// is closed.
void run_window(ShellState& state) {
    webkit_web_view_load_uri(state.view, state.start_page.c_str());
    add_view_extras(state.view);
    install_input_guard(state);

    // Typing goes to the page from the start.
    gtk_widget_grab_focus(GTK_WIDGET(state.view));
    gtk_widget_show_all(state.window);
    gtk_window_present(GTK_WINDOW(state.window));
    gtk_main();
    remove_input_guard();

    // Calls still waiting when the window closed go unanswered; the window
    // took their tick callbacks with it.
    for (auto& call : state.pending) {
        call->tick = 0;
        forget(*call);
    }
    state.pending.clear();
}

}  // namespace

Status run_shell(const ShellContext& context, ShellCommandHandler handler) {
    ShellState state;
    state.context = &context;
    state.handler = std::move(handler);
    state.start_page = std::string(context.uri_scheme) + "://localhost" + std::string(context.start_page.path);

    prepare_process(context);
    if (!gtk_init_check(nullptr, nullptr)) return Error{display_failure()};
    WebKitWebContext* web_context = make_web_context(state);
    WebKitUserContentManager* content = make_bridge(state);
    if (content == nullptr) {
        g_object_unref(web_context);
        return Error{"cannot register the host bridge"};
    }
    GtkWidget* view = make_web_view(state, web_context, content);
    if (view == nullptr) return Error{"cannot create the web view"};
    state.window = make_window(context, view);
    run_window(state);
    if (!state.failure.empty()) return Error{state.failure};
    return success();
}

}  // namespace tarnwick
