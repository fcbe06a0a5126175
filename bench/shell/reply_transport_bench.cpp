// Ways of handing a large JSON result from the process to the page, in the
// real web view (WebKitGTK), for listings of 10 000, 100 000 and 1 000 000
// rows of the bridge's shape (about 107 bytes a row):
//
//   ScriptLiteral   the reply script with the JSON inline, evaluated with
//                   webkit_web_view_evaluate_javascript (what the bridge does);
//   ScriptString    the JSON inside a script string literal, JSON.parse'd;
//   FunctionArgument  webkit_web_view_call_async_javascript_function with the
//                   JSON text as a string argument, JSON.parse'd;
//   FetchJson       a one-line script tells the page the result is ready; the
//                   page fetches it from a custom URI scheme handler (answered
//                   from memory like the page server's files) and reads it
//                   with response.json();
//   ScriptLiteralNonAscii  ScriptLiteral, but one query holds letters
//                   outside ASCII ("açık"): the whole script is then text of
//                   two-byte characters in the web view;
//   ScriptLiteralEscaped  the same letters written as \u escapes, so the
//                   script stays ASCII (what the bridge does).
//
// Each time runs from the moment the process starts handing the result over
// until the page holds the parsed value and has said so through a script
// message handler.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include <webkit2/webkit2.h>

namespace {

WebKitWebView* view = nullptr;
// Main thread only: what the next "received" message completes.
std::function<void()> onReceived;
// The current result: served by the scheme handler, embedded in scripts.
std::shared_ptr<const std::string> resultJson;
std::shared_ptr<const std::string> nonAsciiJson;  // the same with "açık" in one row
std::shared_ptr<const std::string> escapedJson;   // ... written with \u escapes
int resultRows = 0;
// Runs the benchmarks once the page has loaded; joined after the main loop.
std::thread runner;

const char* kPage = R"(<!DOCTYPE html><title>transport</title><script>
window.received = value => { window.held = value; webkit.messageHandlers.received.postMessage(value.length); };
window.fetchResult = async () => { const response = await fetch('bench://transport/result'); received(await response.json()); };
</script>)";

std::string listingOf(int rows, const std::string& status) {
    std::string json = "[";
    json.reserve(static_cast<std::size_t>(rows) * 110);
    for (int i = 1; i <= rows; ++i) {
        if (i > 1) json += ',';
        const std::string n = std::to_string(i);
        json.append(R"({"id":")").append(n).append(R"(","query":"SELECT * FROM orders WHERE customer_id = )");
        json.append(n).append(" AND status = '").append(i == 1 ? status : "open").append(R"('","approved":0})");
    }
    return json + "]";
}

// The JSON text inside a single-quoted script string literal.
std::string quoted(const std::string& json) {
    std::string text = "'";
    text.reserve(json.size() + 2);
    for (char c : json) {
        if (c == '\\' || c == '\'') text += '\\';
        text += c;
    }
    return text + "'";
}

void answer(WebKitURISchemeRequest* request, const std::shared_ptr<const std::string>& body, const char* type) {
    auto* keep = new std::shared_ptr<const std::string>(body);
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(),
        [](gpointer data) { delete static_cast<std::shared_ptr<const std::string>*>(data); }, keep);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(body->size()));
    webkit_uri_scheme_response_set_content_type(response, type);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

void serve(WebKitURISchemeRequest* request, gpointer) {
    const std::string path = webkit_uri_scheme_request_get_path(request);
    if (path == "/result") {
        answer(request, resultJson, "application/json");
    } else {
        answer(request, std::make_shared<const std::string>(kPage), "text/html");
    }
}

// Runs `send` on the main thread and waits for the page to say it holds the
// value; the time is taken on the main thread.
double timedDelivery(std::function<void()> send) {
    std::promise<double> done;
    std::future<double> seconds = done.get_future();
    std::function<void()> start = [&] {
        const auto began = std::chrono::steady_clock::now();
        onReceived = [&done, began] {
            done.set_value(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        };
        send();
    };
    g_main_context_invoke(
        nullptr,
        +[](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        &start);
    return seconds.get();
}

void evaluate(const std::string& script) {
    webkit_web_view_evaluate_javascript(view, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

enum Way { ScriptLiteral, ScriptString, FunctionArgument, FetchJson, ScriptLiteralNonAscii, ScriptLiteralEscaped };

void BM_Transport(benchmark::State& state) {
    const auto way = static_cast<Way>(state.range(0));
    const int rows = static_cast<int>(state.range(1));
    if (rows != resultRows) {
        resultJson = std::make_shared<const std::string>(listingOf(rows, "open"));
        nonAsciiJson = std::make_shared<const std::string>(listingOf(rows, "açık"));
        escapedJson = std::make_shared<const std::string>(listingOf(rows, "a\\u00e7\\u0131k"));
        resultRows = rows;
    }
    for (auto _ : state) {
        double seconds = 0;
        switch (way) {
            case ScriptLiteral:
                // Building the script is part of the way: the bridge does it too.
                seconds = timedDelivery([] { evaluate("received(" + *resultJson + ");"); });
                break;
            case ScriptString:
                seconds = timedDelivery([] { evaluate("received(JSON.parse(" + quoted(*resultJson) + "));"); });
                break;
            case FunctionArgument:
                seconds = timedDelivery([] {
                    GVariantDict arguments;
                    g_variant_dict_init(&arguments, nullptr);
                    g_variant_dict_insert_value(&arguments, "text", g_variant_new_string(resultJson->c_str()));
                    webkit_web_view_call_async_javascript_function(view, "received(JSON.parse(text));", -1,
                                                                   g_variant_dict_end(&arguments), nullptr, nullptr,
                                                                   nullptr, nullptr, nullptr);
                });
                break;
            case FetchJson:
                seconds = timedDelivery([] { evaluate("fetchResult();"); });
                break;
            case ScriptLiteralNonAscii:
                seconds = timedDelivery([] { evaluate("received(" + *nonAsciiJson + ");"); });
                break;
            case ScriptLiteralEscaped:
                seconds = timedDelivery([] { evaluate("received(" + *escapedJson + ");"); });
                break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["MB"] = static_cast<double>(resultJson->size()) / 1e6;
    state.SetLabel(way == ScriptLiteral           ? "script literal"
                   : way == ScriptString          ? "script string + JSON.parse"
                   : way == FunctionArgument      ? "function argument + JSON.parse"
                   : way == FetchJson             ? "fetch + response.json()"
                   : way == ScriptLiteralNonAscii ? "script literal, letters outside ASCII"
                                                  : "script literal, those letters as \\u escapes");
}
BENCHMARK(BM_Transport)
    ->ArgsProduct({{ScriptLiteral, ScriptString, FunctionArgument, FetchJson, ScriptLiteralNonAscii,
                    ScriptLiteralEscaped},
                   {10000, 100000, 1000000}})
    ->ArgNames({"way", "rows"})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    gtk_init(&argc, &argv);

    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    webkit_web_context_register_uri_scheme(context, "bench", serve, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "bench");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "bench");
    WebKitUserContentManager* messages = webkit_user_content_manager_new();
    g_signal_connect(messages, "script-message-received::received",
                     G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
                         if (onReceived) std::exchange(onReceived, nullptr)();
                     }),
                     nullptr);
    webkit_user_content_manager_register_script_message_handler(messages, "received");
    view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", messages, nullptr));
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 900, 700);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show_all(window);

    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer) {
                         if (event != WEBKIT_LOAD_FINISHED || runner.joinable()) return;
                         runner = std::thread([] {
                             benchmark::RunSpecifiedBenchmarks();
                             g_idle_add(
                                 +[](gpointer) -> gboolean {
                                     gtk_main_quit();
                                     return G_SOURCE_REMOVE;
                                 },
                                 nullptr);
                         });
                     }),
                     nullptr);
    webkit_web_view_load_uri(view, "bench://transport/");
    gtk_main();
    runner.join();
    benchmark::Shutdown();
    return 0;
}
