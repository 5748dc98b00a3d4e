// The asset-store connection: asset paths of ids, the label, the error report
// and the transfers that need no login, against the loopback fake store
// (tests/e2e/lib/asset_server.py) where a request is made.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../common/main_log.h"
#include "../common/server_process.h"
#include "../common/temp_dir.h"
#include "base/base64.h"
#include "base/cfile.h"
#include "base/textcipher.h"
#include "server/aem.h"

namespace {

// Keeps what the connection hands to its error receiver.
class error_sink : public service {
public:
	std::vector<std::string> got;
	SInt32 take(void* in, void*)
	{
		got.emplace_back(static_cast<const char*>(in));
		return 0;
	}
};

TEST(AssetStore, AssetPathsOfIds)
{
	aem store(order(), no_unicode);
	const struct {
		const char* client;
		const char* id;
		const char* path;
	} rows[] = {
		{"/content/dam/pool", "a/b.xml", "/content/dam/pool/a/b.xml"},
		{"/content/dam/pool", "/a/b.xml", "/content/dam/pool/a/b.xml"},
		// A URL holding the interface form of the root: that form and the rest.
		{"/content/dam/pool", "http://h:4502/api/assets/pool/a/b.xml", "/api/assets/pool/a/b.xml"},
		{"/content/dam/pool", "http://h:4502/api/assets/poolx.xml", "/api/assets/pool/x.xml"},
		// One that does not hold it stays a whole id below the root.
		{"/content/dam/pool", "http://h:4502/other/b.xml", "/content/dam/pool/http://h:4502/other/b.xml"},
		{"/api/assets/pool", "https://h/api/assets/pool/c.png", "/api/assets/pool/c.png"},
		{"pool2", "x.xml", "pool2/x.xml"},
	};
	for (const auto& r : rows) {
		store.client = r.client;
		EXPECT_EQ(std::string(store.get_asset(cstring(r.id))), r.path) << r.client << " " << r.id;
	}
}

TEST(AssetStore, LabelAndKind)
{
	aem store(order(), no_unicode);
	EXPECT_EQ(store.get_type(), SOAP);
	EXPECT_EQ(store.get_subtype(), SOAP_AEM);
	store.user = "u";
	store.client = "/content/dam/pool";
	EXPECT_EQ(std::string(store.label()), "u@http://localhost:4502/content/dam/pool");
	EXPECT_TRUE(store.server.empty());
	store.server = "http://s:1";
	EXPECT_EQ(std::string(store.label()), "u@http://s:1/content/dam/pool");
}

TEST(AssetStore, ErrorReportWithNumberZero)
{
	MainLog log;
	error_sink sink;
	{
		aem store(order(&sink, &error_sink::take), no_unicode);
		store.error(0, cstring("Downloading x failed, error 404"));
		EXPECT_EQ(std::string(store.get_error()), "Downloading x failed, error 404");
		EXPECT_EQ(std::string(store.fLastErrorMessage), "Downloading x failed, error 404");
	}
	ASSERT_EQ(sink.got.size(), 1u);
	EXPECT_EQ(sink.got[0], "Downloading x failed, error 404");
	const std::string text = log.take();
	EXPECT_NE(text.find("Error on aem service : Downloading x failed, error 404"), std::string::npos) << text;
}

TEST(AssetStore, NoClientNoSession)
{
	aem store(order(), no_unicode);
	EXPECT_FALSE(store.reconnect());
	EXPECT_TRUE(store.get_session_id().empty());
	EXPECT_EQ(store.client_object(), nullptr);
	unsigned char bytes[] = {'a'};
	EXPECT_FALSE(store.upload(bytes, 1, cstring("m"), cstring("m.txt"), cstring(), cstring(), order()));
	EXPECT_EQ(store.download(cstring("a.txt"), order()), nullptr);
	// The document operations inherited from the publishing-server
	// connection answer "not connected" without a client to reach.
	cfile fi(cstring("/nonexistent/D7.vezi"));
	EXPECT_EQ(store.documentStatus(cstring("D7"), cstring()), -1);
	EXPECT_EQ(store.checkoutDocument(cstring("D7"), cstring(), cstring(), fi, cstring("/nonexistent"), false,
		order()), -1);
	EXPECT_EQ(store.downloadMetaData(cstring("D7"), cstring(), cstring("/nonexistent"), fi, false, order()), -1);
	EXPECT_EQ(store.uploadMetaData(cstring("D7"), cstring(), fi, order()), -1);
	EXPECT_EQ(store.checkinDocument(cstring("D7"), cstring(), fi, cstring("/nonexistent"), order()), -1);
}

// The fake store with a table; the connection's server points at it.
struct fake_store {
	testutil::temp_dir dir{"aemstore"};
	std::unique_ptr<testutil::server_process> server;
	std::string url;
	explicit fake_store(const nlohmann::json& table)
	{
		std::ofstream(dir.file("table.json")) << table.dump();
		server = std::make_unique<testutil::server_process>(std::vector<std::string>{testutil::python(),
			VOMRA_SOURCE_DIR "/tests/e2e/lib/asset_server.py", dir.file("port"), dir.file("requests"),
			dir.file("table.json")});
		const int port = server->wait_port(dir.file("port"));
		if (port > 0)
			url = "http://127.0.0.1:" + std::to_string(port);
	}
};

std::string b64(const std::string& bytes)
{
	return Base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned int>(bytes.size()));
}

TEST(AssetStore, StoredScriptsComeDeciphered)
{
	const std::string plain = "int main () { return 0; }";
	const std::string scrambled = textcipher::crypt(cstring(plain), textcipher::kScriptShift);
	ASSERT_NE(scrambled, plain);
	nlohmann::json table;
	table["base64"]["/api/assets/pool/s.crpt"] = b64(scrambled);
	table["base64"]["/api/assets/pool/t.txt"] = b64(scrambled);
	fake_store fake(table);
	ASSERT_FALSE(fake.url.empty());
	aem store(order(), no_unicode);
	store.server = cstring(fake.url);
	store.client = "/content/dam/pool";
	for (const auto& [id, want] : {std::pair<const char*, std::string>{"s.crpt", plain}, {"t.txt", scrambled}}) {
		char* data = nullptr;
		SInt32 len = -1;
		bool text = false;
		ASSERT_TRUE(store.download(cstring(id), data, len, text, order())) << id;
		const std::unique_ptr<char[]> owned(data);
		EXPECT_EQ(std::string(data, static_cast<size_t>(len)), want) << id;
		EXPECT_TRUE(text);
		EXPECT_EQ(data[len], 0);
	}
}

}  // namespace
