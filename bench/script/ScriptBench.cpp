// callFunction of a script answering 2 KB of JSON, to the record delivered on
// the main queue, against lua_pcall and QJsonDocument on the same state; and
// xpathWithJsonStr on a 200 KB page with a 10-key template against bare
// libxml2 XPath of the same queries.
#include "../network/FloorRatioReporter.h"

#include "script/luaMain.h"

#include "lua/Bridge.h"
#include "lua/Convert.h"

#include "foundation/Sandbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <lua.hpp>

#include <benchmark/benchmark.h>

// Two paths through luaMain are timed, each beside a floor that uses the underlying libraries
// directly. main writes and loads the Lua script once, before the benchmarks, because both the
// record benchmark and its floor call the global function it defines. The XPath pair shares one
// query table and one page builder, so both sides search the same content. Inputs are built
// outside the timed loops, and the record types here serve only the luaMain side.
class ScriptBenchItem : public KBaseContent {
public:
    QString id, title, url, duration;
    KX_RECORD(ScriptBenchItem, KBaseContent, id, title, url, duration)
};

// The field names are the keys of the script's JSON; list holds its 20 items.
class ScriptBenchReply : public KBaseContent {
public:
    QString code, message;
    KXArrayOf<ScriptBenchItem> list;
    KX_RECORD(ScriptBenchReply, KBaseContent, code, message, list)
};

namespace {

// Set by main before scriptBenchLoad, which puts the script there.
QString g_scriptBenchFolder;

// A script whose answer is about 2 KB of JSON.
void scriptBenchLoad()
{
    const QString path = g_scriptBenchFolder + "/answer.lua";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The answer text is built once, when the script loads, and answer() only returns it, so the
    // timed calls do not include building it. Item 3, for example, has the duration "21".
    file.write(R"(
local items = {}
for i = 1, 20 do
  items[#items + 1] = string.format('{"id":"%d","title":"Video number %d of the list","url":"http://127.0.0.1/v/%d.mp4","duration":"%d"}', i, i, i, i * 7)
end
answerText = '{"code":"0","message":"ok","list":[' .. table.concat(items, ',') .. ']}'
function answer(p, h) return answerText end
)");
    // Closing flushes the buffered text to disk before the script is loaded by its path.
    file.close();
    luaMain::shareInstance().loadLuaWithPath(path);
}

void BM_CallFunctionToRecord(benchmark::State &state)
{
    luaMain &facade = luaMain::shareInstance();
    const KXObjectClass replyClass = KXObjectClass::of<ScriptBenchReply>();
    for (auto _ : state) {
        // The callback writes to these two by reference; the loop below keeps them alive by not
        // leaving the iteration until it has run.
        bool delivered = false;
        std::shared_ptr<ScriptBenchReply> reply;
        facade.callFunction("answer", {"p"}, [&](const KXResponse &answer) {
            reply = answer.as<ScriptBenchReply>();
            delivered = true;
        }, replyClass);
        // The record arrives on the main queue, which is this thread's, so the wait must process
        // events; blocking would hold the delivery up.
        while (!delivered)
            QCoreApplication::processEvents();
        if (!reply || reply->list.size() != 20)
            state.SkipWithError("the record did not arrive whole");
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(BM_CallFunctionToRecord)->Unit(benchmark::kMicrosecond);

void BM_PcallJsonFloor(benchmark::State &state)
{
    for (auto _ : state) {
        // One guard for each iteration, because nothing below pops the call's result from the Lua
        // stack.
        lua::StackGuard guard;
        lua_State *L = guard.state();
        lua_getglobal(L, "answer");
        lua_pushliteral(L, "p");
        lua_pushliteral(L, "0");
        // Two arguments and one result. A failed call leaves its error message in the result's
        // place, which the item count below then rejects.
        lua_pcall(L, 2, 1, 0);
        size_t length = 0;
        const char *text = lua_tolstring(L, -1, &length);
        // The text belongs to Lua and is valid only while its value stays on the stack; QByteArray
        // takes a copy.
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text, qsizetype(length)));
        if (document.object().value("list").toArray().size() != 20)
            state.SkipWithError("the floor read something else");
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_PcallJsonFloor)->Unit(benchmark::kMicrosecond);

// In the last query [1] applies within each parent, so it finds the first item of every list on
// the page, not just one.
const char *const kScriptBenchQueries[] = {
    "//h1", "//title", "//li[@class='v']/a", "//li[@class='v']/span", "//div[@id='desc']/p",
    "//a/@href", "//meta[@name='k']/@content", "//table//td[1]", "//footer", "//li[@class='v'][1]/a",
};

QByteArray scriptBenchPage()
{
    QByteArray html = "<html><head><title>Page</title><meta name='k' content='words'></head><body><h1> Title </h1><ul>";
    int i = 0;
    // Rows are added until the page reaches 204800 bytes, so it ends slightly above that, with the
    // closing part on top.
    while (html.size() < 200 * 1024) {
        html += QString("<li class='v'><a href='/v/%1'>Video %1</a><span>%2:00</span></li>").arg(i).arg(i % 60).toUtf8();
        // At rows 0, 50, 100 and so on the list is closed, a small table put in and a new list
        // opened, which gives the table query many matches.
        if (i % 50 == 0)
            html += QString("</ul><table><tr><td>%1</td><td>x</td></tr></table><ul>").arg(i).toUtf8();
        ++i;
    }
    html += "</ul><div id='desc'><p>one</p><p>two</p></div><footer>end</footer></body></html>";
    return html;
}

QString scriptBenchTemplate()
{
    QVariantMap templ;
    int k = 0;
    // The keys run from k0 to k9, in the order of the query table.
    for (const char *query : kScriptBenchQueries)
        templ.insert(QString("k%1").arg(k++), QString::fromLatin1(query));
    return QString::fromUtf8(QJsonDocument::fromVariant(templ).toJson());
}

void BM_XPathTemplate(benchmark::State &state)
{
    const QString html = QString::fromUtf8(scriptBenchPage());
    const QString templ = scriptBenchTemplate();
    for (auto _ : state) {
        const QString out = luaMain::xpathWithJsonStr(templ, html);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_XPathTemplate)->Unit(benchmark::kMillisecond);

// The same parse and queries with libxml2 alone: each found node's string value.
void BM_XPathFloor(benchmark::State &state)
{
    const QByteArray html = scriptBenchPage();
    for (auto _ : state) {
        // Parsed anew in each iteration, because xpathWithJsonStr is also handed the page as text
        // every time.
        htmlDocPtr document = htmlReadMemory(html.constData(), int(html.size()), nullptr, "UTF-8",
                                             HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
        xmlXPathContextPtr context = xmlXPathNewContext(document);
        // The queries all begin with //, so they search from the document's root whatever node is
        // set here.
        context->node = xmlDocGetRootElement(document);
        size_t total = 0;
        for (const char *query : kScriptBenchQueries) {
            xmlXPathObjectPtr result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(query), context);
            // The node set can be null when nothing matched, so it is checked before its count is
            // read.
            if (result && result->nodesetval) {
                for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
                    // The string is allocated for the caller and freed below; summing the lengths
                    // gives the work a result that must be kept.
                    xmlChar *text = xmlXPathCastNodeToString(result->nodesetval->nodeTab[i]);
                    total += xmlStrlen(text);
                    xmlFree(text);
                }
            }
            xmlXPathFreeObject(result);
        }
        // The context points into the document without owning it, so it goes first.
        xmlXPathFreeContext(context);
        xmlFreeDoc(document);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_XPathFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir sandbox;
    // The root is set before the first use of luaMain, and the temporary folder lives until main
    // returns, after all the runs.
    fnd::Sandbox::setRoot(sandbox.path());
    g_scriptBenchFolder = sandbox.path();
    scriptBenchLoad();
    // These names carry no "/real_time", since the benchmarks here are registered without
    // UseRealTime.
    return FloorRatioReporter::runAll(argc, argv, {
        {"BM_CallFunctionToRecord", "BM_PcallJsonFloor", "script call answering 2 KB JSON, to the record on the main queue"},
        {"BM_XPathTemplate", "BM_XPathFloor", "10-key XPath template on a 200 KB page"},
    });
}
