// The shell over GTK 3 and WebKitGTK: one window, one web view showing the
// embedded page from memory under the application's own URI scheme, and the
// host bridge (command calls and the folder picker) through a script message
// handler whose replies settle the page's promises.
#include "shell/web_shell.h"

#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace tarnwick {

namespace {

// The name of the script message channel between the bridge and the shell.
constexpr const char* kChannel = "tarnwick";

// The host bridge, put into every page before its own script runs. Every
// answer from the shell is {ok, value}: the bridge resolves with the value or
// rejects with it, so the page sees plain texts either way.
constexpr const char* kBridgeScript = R"JS((function () {
  "use strict";
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers ? handlers.tarnwick : undefined;
  function call(message) {
    if (!channel) {
      return Promise.reject("the host bridge is not available");
    }
    return channel.postMessage(message).then(function (answer) {
      if (answer && answer.ok === true) {
        return answer.value;
      }
      throw answer ? answer.value : "no answer";
    });
  }
  var bridge = Object.freeze({
    invoke: function (command, args) {
      return call({ kind: "invoke", command: String(command), args: args === undefined ? {} : args });
    },
    dialog: Object.freeze({
      open: function (options) {
        return call({ kind: "dialog.open", options: options === undefined ? {} : options });
      }
    })
  });
  Object.defineProperty(window, "__TARNWICK__", { value: bridge, writable: false, configurable: false });
})();)JS";

struct ShellState {
    ShellBuilder builder;
    const ShellContext* context = nullptr;
    std::string origin;      // "<scheme>://localhost/"
    std::string start_page;  // the origin and the page's path
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    bool page_loaded = false;
    std::string failure;  // set when the web view ends before showing the page
    std::string probe_dir;
};

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The application's own page, possibly with a query or a fragment.
bool is_own_page(const ShellState& state, const char* uri) {
    if (uri == nullptr || !starts_with(uri, state.start_page)) return false;
    char next = uri[state.start_page.size()];
    return next == '\0' || next == '#' || next == '?';
}

// ---- replies to the bridge ------------------------------------------------

// Answers one bridge call; `value` is JSON text.
void reply_json(WebKitScriptMessageReply* reply, JSCContext* js, bool ok, const std::string& value) {
    nlohmann::json answer = {{"ok", ok}, {"value", nlohmann::json::parse(value, nullptr, false)}};
    std::string text = answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    JSCValue* result = jsc_value_new_from_json(js, text.c_str());
    webkit_script_message_reply_return_value(reply, result);
    g_object_unref(result);
}

void reply_text(WebKitScriptMessageReply* reply, JSCContext* js, bool ok, const std::string& text) {
    reply_json(reply, js, ok, nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// ---- the folder picker ----------------------------------------------------

struct PickerCall {
    WebKitScriptMessageReply* reply;
    JSCContext* js;
};

void on_picker_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    auto* call = static_cast<PickerCall*>(data);
    std::string answer = "null";
    if (response == GTK_RESPONSE_ACCEPT) {
        gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
        if (path != nullptr) {
            gsize length = 0;
            gchar* utf8 = g_filename_to_utf8(path, -1, nullptr, &length, nullptr);
            if (utf8 != nullptr) answer = nlohmann::json(std::string(utf8, length)).dump();
            g_free(utf8);
            g_free(path);
        }
    }
    reply_json(call->reply, call->js, true, answer);
    webkit_script_message_reply_unref(call->reply);
    g_object_unref(call->js);
    delete call;
    g_object_unref(dialog);
}

void open_folder_picker(ShellState& state, const nlohmann::json& options, WebKitScriptMessageReply* reply,
                        JSCContext* js) {
    // Only the one mode the page needs is offered: a single folder.
    bool directory = options.is_object() && options.value("directory", false) == true;
    bool multiple = options.is_object() && options.value("multiple", false) == true;
    if (!directory || multiple) {
        reply_text(reply, js, false, "only the selection of a single folder is offered");
        return;
    }
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        "Select Folder", GTK_WINDOW(state.window), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Select", "_Cancel");
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), FALSE);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    auto* call = new PickerCall{webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(js))};
    g_signal_connect(dialog, "response", G_CALLBACK(on_picker_response), call);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// ---- command calls --------------------------------------------------------

void run_command(ShellState& state, const nlohmann::json& message, WebKitScriptMessageReply* reply,
                 JSCContext* js) {
    auto command = message.find("command");
    if (command == message.end() || !command->is_string()) {
        reply_text(reply, js, false, "a command call needs a command name");
        return;
    }
    const std::string& name = command->get_ref<const std::string&>();
    // Names of this form are reserved for shell plugins, of which there are none.
    if (starts_with(name, "plugin:")) {
        reply_text(reply, js, false, "plugin " + name.substr(7) + " not found");
        return;
    }
    static const nlohmann::json no_arguments = nlohmann::json::object();
    auto args = message.find("args");
    const nlohmann::json& arguments = args == message.end() ? no_arguments : *args;
    ShellReply answer;
    try {
        answer = state.builder.command_handler(name, arguments);
    } catch (...) {
        answer = {false, "command " + name + " failed"};
    }
    reply_text(reply, js, answer.resolved, answer.text);
}

gboolean on_bridge_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                           gpointer data) {
    auto& state = *static_cast<ShellState*>(data);
    JSCContext* js = jsc_value_get_context(value);
    // Calls are answered only for the application's own page.
    if (!is_own_page(state, webkit_web_view_get_uri(state.view))) {
        reply_text(reply, js, false, "not allowed");
        return TRUE;
    }
    nlohmann::json message;
    if (char* text = jsc_value_to_json(value, 0)) {
        message = nlohmann::json::parse(text, nullptr, false);
        g_free(text);
    }
    if (!message.is_object()) {
        reply_text(reply, js, false, "malformed call");
        return TRUE;
    }
    std::string kind = message.value("kind", std::string());
    if (kind == "invoke") {
        run_command(state, message, reply, js);
    } else if (kind == "dialog.open") {
        open_folder_picker(state, message.contains("options") ? message["options"] : nlohmann::json(), reply, js);
    } else {
        reply_text(reply, js, false, "not allowed");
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
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
            webkit_policy_decision_ignore(decision);
            return TRUE;
        default:
            return FALSE;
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

// ---- the test probe -------------------------------------------------------
//
// Off unless TARNWICK_TEST_PROBE_DIR names a folder. Then the shell looks for
// "request.js" in it, runs that script in the page, deletes it and writes the
// result as {"value": ...} or {"error": ...} to "reply.json". Window tests use
// it to read the page's state after driving it with real input events.

void write_probe_reply(const std::string& dir, const std::string& json) {
    std::string temporary = dir + "/reply.json.part";
    std::string final_path = dir + "/reply.json";
    if (g_file_set_contents(temporary.c_str(), json.c_str(), static_cast<gssize>(json.size()), nullptr)) {
        g_rename(temporary.c_str(), final_path.c_str());
    }
}

void on_probe_evaluated(GObject* source, GAsyncResult* result, gpointer data) {
    auto& state = *static_cast<ShellState*>(data);
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    nlohmann::json reply;
    if (value == nullptr) {
        reply["error"] = error != nullptr ? error->message : "evaluation failed";
        if (error != nullptr) g_error_free(error);
    } else {
        char* text = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
        reply["value"] = text != nullptr ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
        g_free(text);
        g_object_unref(value);
    }
    write_probe_reply(state.probe_dir, reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

gboolean on_probe_tick(gpointer data) {
    auto& state = *static_cast<ShellState*>(data);
    std::string request = state.probe_dir + "/request.js";
    gchar* script = nullptr;
    gsize length = 0;
    if (g_file_get_contents(request.c_str(), &script, &length, nullptr)) {
        g_unlink(request.c_str());
        webkit_web_view_evaluate_javascript(state.view, script, static_cast<gssize>(length), nullptr, nullptr,
                                            nullptr, on_probe_evaluated, &state);
        g_free(script);
    }
    return G_SOURCE_CONTINUE;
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

}  // namespace

ShellBuilder make_shell_builder() {
    ShellBuilder builder;
    builder.command_handler = [](std::string_view command, const nlohmann::json&) {
        return ShellReply{false, "command " + std::string(command) + " not found"};
    };
    return builder;
}

void set_command_handler(ShellBuilder& builder, ShellCommandHandler handler) {
    builder.command_handler = std::move(handler);
}

Status run_shell(ShellBuilder builder, const ShellContext& context) {
    ShellState state;
    state.builder = std::move(builder);
    state.context = &context;
    state.origin = std::string(context.uri_scheme) + "://localhost/";
    state.start_page = state.origin + std::string(context.start_page.path).substr(1);

    std::string app_id(context.app_id);
    std::string title(context.window.title);
    g_set_prgname(app_id.c_str());
    g_set_application_name(title.c_str());
    if (!gtk_init_check(nullptr, nullptr)) return Error{display_failure()};

    // Local storage (the page's theme) lives in the user's data folder.
    std::string data_dir = joined_path(g_get_user_data_dir(), app_id);
    std::string cache_dir = joined_path(g_get_user_cache_dir(), app_id);
    WebKitWebsiteDataManager* data_manager = webkit_website_data_manager_new(
        "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
    WebKitWebContext* web_context = webkit_web_context_new_with_website_data_manager(data_manager);
    g_object_unref(data_manager);
    webkit_web_context_set_cache_model(web_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    std::string scheme(context.uri_scheme);
    webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), on_scheme_request, &state, nullptr);
    webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(web_context),
                                                          scheme.c_str());

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(content, kChannel, nullptr)) {
        g_object_unref(content);
        g_object_unref(web_context);
        return Error{"cannot register the host bridge"};
    }
    g_signal_connect(content, "script-message-with-reply-received::tarnwick", G_CALLBACK(on_bridge_message),
                     &state);
    WebKitUserScript* bridge =
        webkit_user_script_new(kBridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, bridge);
    webkit_user_script_unref(bridge);

    GtkWidget* view_widget = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context,
                                                     "user-content-manager", content, nullptr));
    g_object_unref(content);
    g_object_unref(web_context);
    if (view_widget == nullptr) return Error{"cannot create the web view"};
    state.view = WEBKIT_WEB_VIEW(view_widget);
    WebKitSettings* settings = webkit_web_view_get_settings(state.view);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);

    g_signal_connect(view_widget, "decide-policy", G_CALLBACK(on_decide_policy), &state);
    g_signal_connect(view_widget, "create", G_CALLBACK(on_create_web_view), &state);
    g_signal_connect(view_widget, "load-changed", G_CALLBACK(on_load_changed), &state);
    g_signal_connect(view_widget, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &state);
    // The web view would open a dropped file as a page or paste its name into
    // the field; the window takes drops instead.
    gtk_drag_dest_unset(view_widget);
    // The minimum inner size is the web view's own minimum.
    gtk_widget_set_size_request(view_widget, context.window.min_width, context.window.min_height);

    state.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(state.window);
    std::string label(context.window.label);
    gtk_window_set_title(window, title.c_str());
    gtk_window_set_role(window, label.c_str());
    gtk_window_set_default_size(window, context.window.width, context.window.height);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(window, context.window.resizable ? TRUE : FALSE);
    gtk_window_set_decorated(window, context.window.decorated ? TRUE : FALSE);
    if (context.icon_size > 0 &&
        context.icon_rgba.size() == static_cast<std::size_t>(context.icon_size) * context.icon_size * 4) {
        GdkPixbuf* icon = gdk_pixbuf_new_from_data(context.icon_rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                   context.icon_size, context.icon_size, context.icon_size * 4,
                                                   nullptr, nullptr);
        gtk_window_set_icon(window, icon);
        g_object_unref(icon);
    }
    static const GtkTargetEntry drop_targets[] = {
        {const_cast<gchar*>("text/uri-list"), 0, 0},
        {const_cast<gchar*>("text/plain"), 0, 1},
    };
    gtk_drag_dest_set(state.window, GTK_DEST_DEFAULT_ALL, drop_targets, 2,
                      static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
    g_signal_connect(state.window, "drag-data-received", G_CALLBACK(on_drag_data_received), nullptr);
    g_signal_connect(state.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_container_add(GTK_CONTAINER(state.window), view_widget);

    webkit_web_view_load_uri(state.view, state.start_page.c_str());

    guint probe = 0;
    if (const char* dir = g_getenv("TARNWICK_TEST_PROBE_DIR"); dir != nullptr && *dir != '\0') {
        state.probe_dir = dir;
        probe = g_timeout_add(50, on_probe_tick, &state);
    }

    gtk_widget_show_all(state.window);
    gtk_window_present(window);
    gtk_main();

    if (probe != 0) g_source_remove(probe);
    if (!state.failure.empty()) return Error{state.failure};
    return success();
}

}  // namespace tarnwick
