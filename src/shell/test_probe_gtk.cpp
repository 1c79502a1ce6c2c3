// The window tests' probe, linked only into the test build of the program,
// never into the shipped one. When TARNWICK_TEST_PROBE_DIR names a folder,
// it looks for "request.js" there every 50 ms, runs that script in the page,
// deletes it and writes the result as {"value": ...} or {"error": ...} to
// "reply.json". Window tests use it to read the page's state after driving
// it with real input events.
#include <glib/gstdio.h>

#include <nlohmann/json.hpp>
#include <string>

#include "shell/view_extras.h"

namespace tarnwick {

namespace {

struct Probe {
    WebKitWebView* view = nullptr;
    std::string dir;
    guint timer = 0;
};

void write_reply(const std::string& dir, const std::string& json) {
    std::string temporary = dir + "/reply.json.part";
    std::string final_path = dir + "/reply.json";
    if (g_file_set_contents(temporary.c_str(), json.c_str(), static_cast<gssize>(json.size()), nullptr)) {
        g_rename(temporary.c_str(), final_path.c_str());
    }
}

// `data` is the probe's folder, owned by this one evaluation.
void on_evaluated(GObject* source, GAsyncResult* result, gpointer data) {
    auto* dir = static_cast<std::string*>(data);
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
    write_reply(*dir, reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    delete dir;
}

gboolean on_tick(gpointer data) {
    auto& probe = *static_cast<Probe*>(data);
    std::string request = probe.dir + "/request.js";
    gchar* script = nullptr;
    gsize length = 0;
    if (g_file_get_contents(request.c_str(), &script, &length, nullptr)) {
        g_unlink(request.c_str());
        webkit_web_view_evaluate_javascript(probe.view, script, static_cast<gssize>(length), nullptr, nullptr, nullptr,
                                            on_evaluated, new std::string(probe.dir));
        g_free(script);
    }
    return G_SOURCE_CONTINUE;
}

void stop(gpointer data) {
    auto* probe = static_cast<Probe*>(data);
    g_source_remove(probe->timer);
    delete probe;
}

}  // namespace

void add_view_extras(WebKitWebView* view) {
    const char* dir = g_getenv("TARNWICK_TEST_PROBE_DIR");
    if (dir == nullptr || *dir == '\0') return;
    auto* probe = new Probe{view, dir};
    probe->timer = g_timeout_add(50, on_tick, probe);
    // The probe ends with the web view.
    g_object_set_data_full(G_OBJECT(view), "tarnwick-test-probe", probe, stop);
}

}  // namespace tarnwick
