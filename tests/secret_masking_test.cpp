#include "reader/secret_masking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/command.h"
#include "reader/project_scan.h"
#include "support/test_support.h"

namespace tarnwick {
namespace {

using tarnwick::testing::ScratchDir;
using Lines = std::vector<std::string>;

// A file whose root binds the secure-properties namespace to the prefix
// secure-properties and also to sp, and binds a look-alike prefix to another
// namespace.
std::string mule(const std::string& body) {
    return "<mule xmlns=\"urn:core\" xmlns:doc=\"urn:doc\" xmlns:db=\"urn:db\""
           " xmlns:secure-properties=\"http://www.mulesoft.org/schema/mule/secure-properties\""
           " xmlns:sp=\"http://www.mulesoft.org/schema/mule/secure-properties\""
           " xmlns:fake=\"http://example.com/secure-properties\">" +
           body + "</mule>";
}

// The attribute lines of the one configuration element `element`.
Lines config_lines(const std::string& element) {
    ScratchDir project;
    project.write("a.xml", mule(element));
    Result<MuleProject> scanned = scan_project(project.str());
    if (!scanned.ok() || scanned.value().configs.size() != 1) return {"fixture gives no single configuration"};
    return scanned.value().configs[0].attributes;
}

TEST(SecretMasking, LiteralSecretsInConfigurationLines) {
    const struct {
        const char* element;
        Lines lines;
    } cases[] = {
        // Sensitive by the attribute's own name, in any letter case, with or
        // without a prefix; the name and the place in the list stay.
        {"<db:config name=\"db\" user=\"app\" password=\"admin\" port=\"5432\"/>",
         {"name = db", "user = app", "password = ********", "port = 5432"}},
        {"<x-config dbPassword=\"a\" PASSPHRASE=\"b\" clientSecret=\"c\" SecretKey=\"d\" doc:password=\"e\"/>",
         {"dbPassword = ********", "PASSPHRASE = ********", "clientSecret = ********", "SecretKey = ********",
          "password = ********"}},
        {"<x-config passwd=\"a\" pass=\"b\" token=\"c\" key=\"d\"/>",
         {"passwd = a", "pass = b", "token = c", "key = d"}},
        // Empty values, whole placeholders and whole expressions stay.
        {"<x-config password=\"\" secret=\"${db.secret}\" passphrase=\"#[vars.phrase]\" clientSecret=\"${}\"/>",
         {"password = ", "secret = ${db.secret}", "passphrase = #[vars.phrase]", "clientSecret = ${}"}},
        {"<x-config password=\"pre-${db.password}\" secret=\"${a}-post\" passphrase=\"#[a] b\" clientSecret=\" ${a}\""
         " dbPassword=\"${a\"/>",
         {"password = ********", "secret = ********", "passphrase = ********", "clientSecret = ********",
          "dbPassword = ********"}},
        // The key of secure properties, by the element's namespace, not its prefix.
        {"<secure-properties:config name=\"sec\" file=\"app.yaml\" key=\"s3cr3t\"/>",
         {"name = sec", "file = app.yaml", "key = ********"}},
        {"<sp:config key=\"s3cr3t\"/>", {"key = ********"}},
        {"<sp:config key=\"${secure.key}\"/>", {"key = ${secure.key}"}},
        {"<fake:config key=\"s3cr3t\"/>", {"key = s3cr3t"}},
        // The value of a global property, by the property's name.
        {"<global-property name=\"encryption.key\" value=\"s3cr3t\"/>", {"name = encryption.key", "value = ********"}},
        {"<global-property name=\"key\" value=\"a\"/>", {"name = key", "value = ********"}},
        {"<global-property name=\"api-key\" value=\"a\"/>", {"name = api-key", "value = ********"}},
        {"<global-property name=\"db_key\" value=\"a\"/>", {"name = db_key", "value = ********"}},
        {"<global-property name=\"db.Password\" value=\"a\"/>", {"name = db.Password", "value = ********"}},
        {"<global-property name=\"clientSECRET\" value=\"a\"/>", {"name = clientSECRET", "value = ********"}},
        {"<global-property name=\"encryption.key\" value=\"${env.key}\"/>",
         {"name = encryption.key", "value = ${env.key}"}},
        {"<global-property name=\"monkey\" value=\"a\"/>", {"name = monkey", "value = a"}},
        {"<global-property name=\"keystore\" value=\"a\"/>", {"name = keystore", "value = a"}},
        {"<global-property name=\"env\" value=\"a\"/>", {"name = env", "value = a"}},
        {"<global-property doc:name=\"key\" value=\"a\"/>", {"name = key", "value = a"}},
        {"<configuration-property name=\"key\" value=\"a\"/>", {"name = key", "value = a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        EXPECT_EQ(config_lines(c.element), c.lines);
    }
}

// Connector configuration lines follow the same rules, and every document
// shows the masked line in place of the secret.
TEST(SecretMasking, ConnectorLinesAndEveryDocument) {
    ScratchDir project;
    project.write("a.xml", mule("<secure-properties:config name=\"sec\" key=\"topSecretKey1\"/>"
                                "<flow name=\"f\"><ftp:write xmlns:ftp=\"urn:ftp\" user=\"u\" password=\"adminPw1\""
                                " secret=\"${ftp.secret}\"/></flow>"));
    Result<MuleProject> scanned = scan_project(project.str());
    ASSERT_TRUE(scanned.ok());
    ASSERT_EQ(scanned.value().flows.size(), 1u);
    EXPECT_EQ(scanned.value().flows[0].steps,
              Lines{"Step 1: Use 'ftp' connector to perform 'write' operation\nConfiguration:\n- user = u\n"
                    "- password = ********\n- secret = ${ftp.secret}\n"});

    Result<std::string> generated = generate_document(project.str());
    ASSERT_TRUE(generated.ok()) << generated.error();
    for (const char* document : tarnwick::testing::kDocumentNames) {
        SCOPED_TRACE(document);
        const std::string written = tarnwick::testing::read_file(project.path() / document);
        EXPECT_NE(written.find("password = ********"), std::string::npos);
        EXPECT_EQ(written.find("adminPw1"), std::string::npos);
        EXPECT_EQ(written.find("topSecretKey1"), std::string::npos);
    }
}

}  // namespace
}  // namespace tarnwick
