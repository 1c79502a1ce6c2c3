#include "reader/secret_masking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "doc_generator/escaping.h"
#include "doc_generator/html_flow_cards.h"
#include "doc_generator/html_page_texts.h"
#include "main/command.h"
#include "reader/project_scan.h"
#include "support/test_support.h"

namespace tarnwick {
namespace {

using tarnwick::testing::filled;
using tarnwick::testing::ScratchDir;
using Lines = std::vector<std::string>;

// A file whose root binds the secure-properties namespace to the prefix
// secure-properties and also to sp, the Mule 3 secure property placeholder
// to its own prefix, and a look-alike prefix to another namespace.
std::string mule(const std::string& body) {
    return "<mule xmlns=\"urn:core\" xmlns:doc=\"urn:doc\" xmlns:db=\"urn:db\" xmlns:spring=\"urn:spring\""
           " xmlns:mulexml=\"urn:mulexml\" xmlns:salesforce=\"urn:salesforce\" xmlns:ftp=\"urn:ftp\""
           " xmlns:tls=\"urn:tls\" xmlns:oauth=\"urn:oauth\" xmlns:amqp=\"urn:amqp\" xmlns:kafka=\"urn:kafka\""
           " xmlns:secure-properties=\"http://www.mulesoft.org/schema/mule/secure-properties\""
           " xmlns:sp=\"http://www.mulesoft.org/schema/mule/secure-properties\""
           " xmlns:secure-property-placeholder=\"http://www.mulesoft.org/schema/mule/secure-property-placeholder\""
           " xmlns:fake=\"http://example.com/secure-properties\">" +
           body + "</mule>";
}

XmlNode first_element_child(XmlNode node) {
    XmlNode child = node.first_child();
    while (child.valid() && !child.is_element()) child = child.next_sibling();
    return child;
}

// The attributes of `element`, the one element inside the root, as the tree
// gives them after the parse: "name = value", the prefix as written kept.
Lines parsed_attributes(const std::string& element) {
    Result<XmlDocument> parsed = XmlDocument::parse(mule(element));
    if (!parsed.ok()) return {"fixture not parsed"};
    const XmlNode node = first_element_child(first_element_child(parsed.value().document()));
    Lines lines;
    for (const XmlAttribute& attribute : node.attributes()) {
        std::string name(attribute.prefix);
        if (!name.empty()) name += ':';
        lines.push_back(name.append(attribute.local_name) + " = " + std::string(attribute.value));
    }
    return lines;
}

// The value of the attribute written `name` (prefix as written) of `element`.
std::string parsed_value(const std::string& element, const std::string& name) {
    const std::string start = name + " = ";
    for (const std::string& line : parsed_attributes(element)) {
        if (line.starts_with(start)) return line.substr(start.size());
    }
    return "attribute not found";
}

const std::string kMasked(kMaskedValue);

// The values that every place of a secret is tried with: what is literal is
// masked; an empty value, a whole placeholder and a whole expression stay.
struct ValueCase {
    const char* value;
    bool masked;
};
constexpr ValueCase kValueCases[] = {
    {"s3cr3t-LEAK", true},
    {"", false},
    {"${db.secret}", false},
    {"${secure::db.secret}", false},
    {"#[vars.secret]", false},
    {"#[p('db.secret')]", false},
    {"#[]", false},
    {"#[payload[0][1]]", false},
    {"${a${b}", false},  // one placeholder: no "}" before the last character
    // Near misses: they only start and end like a placeholder or an expression.
    {"${a}LEAK${b}", true},
    {"${}LEAK}", true},
    {"${}", true},
    {"${a}}", true},
    {"${a", true},
    {" ${a}", true},
    {"${a} ", true},
    {"pre-${a}", true},
    {"#[a] LEAK #[b]", true},
    {"#[a]]", true},
    {"#[[a]", true},
    {"#[a]b", true},
    {"#[a", true},
    {" #[a]", true},
    {"#[a]LEAK]", true},
    {"$[a]", true},
};

// Each place where a secret stands in real projects, and the attribute that
// holds it ("{}" in the element).
struct Shape {
    const char* element;
    const char* attribute;
};
constexpr Shape kSecretShapes[] = {
    {"<db:config name=\"db\" password=\"{}\"/>", "password"},
    {"<x-config doc:password=\"{}\"/>", "doc:password"},
    {"<db:my-sql-connection user=\"u\" pwd=\"{}\"/>", "pwd"},
    {"<salesforce:basic-connection username=\"u\" securityToken=\"{}\"/>", "securityToken"},
    {"<global-property name=\"AES.KEY\" value=\"{}\"/>", "value"},
    {"<global-property name=\"Mule-Key\" value=\"{}\"/>", "value"},
    {"<global-property name=\"db.password\" value=\"{}\"/>", "value"},
    {"<spring:property name=\"password\" value=\"{}\"/>", "value"},
    {"<mulexml:context-property key=\"password\" value=\"{}\"/>", "value"},
    {"<db:connection-property key=\"password\" value=\"{}\"/>", "value"},
    {"<set-variable variableName=\"dbPassword\" value=\"{}\"/>", "value"},
    {"<configuration-property name=\"key\" value=\"{}\"/>", "value"},
    {"<secure-property-placeholder:config key=\"{}\" location=\"a.properties\"/>", "key"},
    {"<secure-properties:config key=\"{}\" file=\"a.yaml\"/>", "key"},
    {"<sp:config key=\"{}\"/>", "key"},
};

// Places that look close but hold no secret: whatever the value, it stays.
constexpr Shape kPlainShapes[] = {
    {"<tls:key-store keyStore=\"{}\"/>", "keyStore"},
    {"<oauth:config tokenUrl=\"{}\"/>", "tokenUrl"},
    {"<amqp:publish routingKey=\"{}\"/>", "routingKey"},
    {"<x-config tokens=\"{}\" pass=\"x\"/>", "tokens"},
    {"<x-config pwdFile=\"{}\"/>", "pwdFile"},
    {"<x-config key=\"{}\"/>", "key"},
    {"<kafka:publish key=\"{}\"/>", "key"},
    {"<fake:config key=\"{}\"/>", "key"},
    {"<sp:config sp:key=\"{}\"/>", "sp:key"},
    {"<global-property name=\"keyStore\" value=\"{}\"/>", "value"},
    {"<global-property name=\"monkey\" value=\"{}\"/>", "value"},
    {"<global-property doc:name=\"password\" value=\"{}\"/>", "value"},
    {"<global-property Name=\"password\" value=\"{}\"/>", "value"},
    {"<spring:property name=\"password\" spring:value=\"{}\"/>", "spring:value"},
    {"<global-property name=\"{}\" value=\"v\"/>", "name"},
    {"<set-variable variableName=\"{}\" value=\"v\"/>", "variableName"},
};

TEST(SecretMasking, EveryPlaceOfASecretWithEveryKindOfValue) {
    for (const Shape& shape : kSecretShapes) {
        for (const ValueCase& c : kValueCases) {
            const std::string element = filled(shape.element, {c.value});
            SCOPED_TRACE(element);
            EXPECT_EQ(parsed_value(element, shape.attribute), c.masked ? kMasked : c.value);
        }
    }
    for (const Shape& shape : kPlainShapes) {
        for (const ValueCase& c : kValueCases) {
            const std::string element = filled(shape.element, {c.value});
            SCOPED_TRACE(element);
            EXPECT_EQ(parsed_value(element, shape.attribute), c.value);
        }
    }
}

// Which names name a secret: as an attribute's own name, and as the name of
// a property whose `value` it then marks.
TEST(SecretMasking, SecretNamesInAnyLetterCase) {
    const struct {
        const char* name;
        bool as_attribute;
        bool as_property;
    } cases[] = {
        {"password", true, true},
        {"dbPassword", true, true},
        {"PASSWORD", true, true},
        {"keyPassword", true, true},
        {"passwd", true, true},
        {"DbPassWd", true, true},
        {"passphrase", true, true},
        {"clientSecret", true, true},
        {"SecretKey", true, true},
        {"credentials", true, true},
        {"awsCredential", true, true},
        {"pwd", true, true},
        {"dbPWD", true, true},
        {"token", true, true},
        {"accessToken", true, true},
        {"refresh_TOKEN", true, true},
        {"apikey", true, true},
        {"apiKey", true, true},
        {"x-API-KEY", true, true},
        {"accessKey", true, true},
        {"privateKey", true, true},
        {"clientKey", true, true},
        {"encryptionKey", true, true},
        {"signingKey", true, true},
        {"Authorization", true, true},
        {"proxyAuthorization", true, true},
        {"aes.key", true, true},
        {"AES.KEY", true, true},
        {"Mule-Key", true, true},
        {"db_KEY", true, true},
        {"key", false, true},
        {"KEY", false, true},
        {"Key", false, true},
        {"keyStore", false, false},
        {"tokenUrl", false, false},
        {"routingKey", false, false},
        {"monkey", false, false},
        {"keys", false, false},
        {"pass", false, false},
        {"tokens", false, false},
        {"pwdFile", false, false},
        {"authorizationUrl", false, false},
        {"apikeys", false, false},
        {"key.store", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string attribute = filled("<x-config {}=\"v\"/>", {c.name});
        if (*c.name != '\0') {
            EXPECT_EQ(parsed_value(attribute, c.name), c.as_attribute ? kMasked : "v");
        }
        EXPECT_EQ(parsed_attributes(filled("<global-property name=\"{}\" value=\"v\"/>", {c.name})),
                  (Lines{std::string("name = ") + c.name, c.as_property ? "value = " + kMasked : "value = v"}));
    }
}

// Which attributes name the secret in `value`, and in which namespaces `key`
// is one; every test reads the values as written.
TEST(SecretMasking, ValuesNamedByTheirElementAndKeysBySecurePropertiesNamespace) {
    const struct {
        const char* element;
        Lines lines;
    } cases[] = {
        {"<p name=\"password\" value=\"a\" other=\"b\"/>", {"name = password", "value = " + kMasked, "other = b"}},
        {"<p value=\"a\" key=\"token\"/>", {"value = " + kMasked, "key = token"}},
        {"<p variableName=\"apiKey\" value=\"a\"/>", {"variableName = apiKey", "value = " + kMasked}},
        {"<p id=\"password\" value=\"a\"/>", {"id = password", "value = a"}},
        {"<p varName=\"password\" value=\"a\"/>", {"varName = password", "value = a"}},
        {"<p doc:name=\"password\" name=\"host\" value=\"a\"/>", {"doc:name = password", "name = host", "value = a"}},
        // The secure-properties key, and its value named by it too, by the
        // element's namespace, whatever its prefix.
        {"<sp:config key=\"password\" value=\"v\"/>", {"key = " + kMasked, "value = " + kMasked}},
        {"<secure-property-placeholder:config key=\"k\" location=\"a.properties\" encryptionAlgorithm=\"AES\"/>",
         {"key = " + kMasked, "location = a.properties", "encryptionAlgorithm = AES"}},
        {"<fake:config key=\"password\" value=\"v\"/>", {"key = password", "value = " + kMasked}},
        // A name that is itself a URL with a password is tested as written,
        // then loses the password.
        {"<p name=\"s://u:p@h\" value=\"a\"/>", {"name = s://u:" + kMasked + "@h", "value = a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        EXPECT_EQ(parsed_attributes(c.element), c.lines);
    }
}

TEST(SecretMasking, PasswordsInUrls) {
    const std::string m = kMasked;
    const struct {
        const char* value;
        std::string shown;
    } cases[] = {
        {"jdbc:mysql://u:p@h:3306/db", "jdbc:mysql://u:" + m + "@h:3306/db"},
        {"https://user:s3cr3t@host/path?q=1#top", "https://user:" + m + "@host/path?q=1#top"},
        {"HTTP://U:P@H", "HTTP://U:" + m + "@H"},
        {"svn+ssh://u:p@h", "svn+ssh://u:" + m + "@h"},
        {"x-1.b+c://u:p@h", "x-1.b+c://u:" + m + "@h"},
        {"s://u:@h", "s://u:" + m + "@h"},
        {"s://:p@h", "s://:" + m + "@h"},
        {"s://u:p:q@h", "s://u:" + m + "@h"},
        {"s://u:p@h@i", "s://u:" + m + "@h@i"},
        {"see s://u:p@h now", "see s://u:" + m + "@h now"},
        {"s://u:${db.password}@h", "s://u:${db.password}@h"},
        {"s://${db.user}:${db.password}@${db.host}", "s://${db.user}:${db.password}@${db.host}"},
        {"s://u:${a}x@h", "s://u:" + m + "@h"},
        {"s://u:${}@h", "s://u:" + m + "@h"},
        {"s://u:${a}${b}@h", "s://u:" + m + "@h"},
        // Several URLs in one value, each on its own.
        {"a://u:p@h,b://v:q@i", "a://u:" + m + "@h,b://v:" + m + "@i"},
        {"failover:(tcp://u:p@h1,tcp://v:${q}@h2)", "failover:(tcp://u:" + m + "@h1,tcp://v:${q}@h2)"},
        {"s://h/x s://u:p@h", "s://h/x s://u:" + m + "@h"},
        {"s://a:b/c s://u:p@h", "s://a:b/c s://u:" + m + "@h"},
        {"a://x:b://u:p@h", "a://x:b://u:" + m + "@h"},
        // "/", "?", "#" or white space before the "@": no user information.
        {"s://h/u:p@x", "s://h/u:p@x"},
        {"s://h?u:p@x", "s://h?u:p@x"},
        {"s://h#u:p@x", "s://h#u:p@x"},
        {"s://u :p@h", "s://u :p@h"},
        {"s://u:p&#9;@h", "s://u:p\t@h"},
        {"s://u:p&#xA;@h", "s://u:p\n@h"},
        {"s://u:p&#xA0;@h", "s://u:p\xC2\xA0@h"},
        {"s://u:p&#x2028;@h", "s://u:p\xE2\x80\xA8@h"},
        {"s://u:p&#x3000;@h", "s://u:p\xE3\x80\x80@h"},
        {"s://u:p&#x200B;@h", "s://u:" + m + "@h"},  // a zero-width space is no white space
        // Not a password in a URL.
        {"s://u@h", "s://u@h"},
        {"s://u:p", "s://u:p"},
        {"s:/u:p@h", "s:/u:p@h"},
        {"://u:p@h", "://u:p@h"},
        {"\xC3\xA9://u:p@h", "\xC3\xA9://u:p@h"},
        {"mailto:u:p@h", "mailto:u:p@h"},
        {"jdbc:postgresql://${db.host}:${db.port}/${db.database}",
         "jdbc:postgresql://${db.host}:${db.port}/${db.database}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(parsed_value(filled("<x-config url=\"{}\"/>", {c.value}), "url"), c.shown);
    }
    // A sensitive literal is masked whole; a sensitive placeholder or
    // expression still loses the passwords of its URLs.
    EXPECT_EQ(parsed_value("<x-config password=\"s://u:p@h\"/>", "password"), m);
    EXPECT_EQ(parsed_value("<x-config password=\"#[vars.u ++ 's://u:p@h']\"/>", "password"),
              "#[vars.u ++ 's://u:" + m + "@h']");
    EXPECT_EQ(parsed_value("<x-config password=\"${s://u:p@h}\"/>", "password"), "${s://u:" + m + "@h}");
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
         {"passwd = ********", "pass = b", "token = ********", "key = d"}},
        // Empty values, whole placeholders and whole expressions stay; "${}"
        // names no property.
        {"<x-config password=\"\" secret=\"${db.secret}\" passphrase=\"#[vars.phrase]\" clientSecret=\"${}\"/>",
         {"password = ", "secret = ${db.secret}", "passphrase = #[vars.phrase]", "clientSecret = ********"}},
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
        {"<configuration-property name=\"key\" value=\"a\"/>", {"name = key", "value = ********"}},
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

// Every place of a secret inside a flow, where it shows in the step lines of
// all four documents and in the configurations of those that list them: the
// literal reaches no document, the placeholder reaches every one.
TEST(SecretMasking, NoLiteralInAnyDocument) {
    std::string literals, placeholders;
    int n = 0;
    for (const Shape& shape : kSecretShapes) {
        ++n;
        literals += filled(shape.element, {"LEAK" + std::to_string(n)});
        placeholders += filled(shape.element, {"${kept" + std::to_string(n) + "}"});
    }
    literals +=
        "<x-config password=\"${a}LEAK-A${b}\" secret=\"#[a] LEAK-B #[b]\" pwd=\"${}LEAK-C}\"/>"
        "<db:config url=\"jdbc:mysql://app:LEAK-D@db:3306/orders,jdbc:mysql://app:LEAK-E@db2\"/>"
        "<ftp:write url=\"ftp://u:LEAK-F@h/in\" password=\"LEAK-G\"/>";
    placeholders += "<db:config url=\"jdbc:mysql://app:${kept.url}@db\" password=\"#[kept.expression]\"/>";

    ScratchDir project;
    project.write("a.xml", mule("<flow name=\"literals\">" + literals + "</flow><flow name=\"placeholders\">" +
                                placeholders + "</flow>"));
    Result<MuleProject> scanned = scan_project(project.str());
    ASSERT_TRUE(scanned.ok());
    ASSERT_EQ(scanned.value().flows.size(), 2u);
    const Lines& steps = scanned.value().flows[0].steps;
    ASSERT_EQ(steps.size(), std::size(kSecretShapes) + 3);
    EXPECT_EQ(steps[10], "Step 11: Create or update variable 'dbPassword' using value " + kMasked);
    EXPECT_EQ(steps[4],
              "Step 5: Use 'global-property' connector to perform '' operation\nConfiguration:\n"
              "- name = AES.KEY\n- value = " +
                  kMasked + "\n");
    EXPECT_EQ(steps.back(),
              "Step 18: Use 'ftp' connector to perform 'write' operation\nConfiguration:\n"
              "- url = ftp://u:" +
                  kMasked + "@h/in\n- password = " + kMasked + "\n");

    Result<std::string> generated = generate_document(project.str());
    ASSERT_TRUE(generated.ok()) << generated.error();
    for (const char* document : tarnwick::testing::kDocumentNames) {
        SCOPED_TRACE(document);
        const std::string written = tarnwick::testing::read_file(project.path() / document);
        EXPECT_EQ(written.find("LEAK"), std::string::npos);
        for (int i = 1; i <= n; ++i) {
            EXPECT_NE(written.find("${kept" + std::to_string(i) + "}"), std::string::npos) << i;
        }
        EXPECT_NE(written.find("jdbc:mysql://app:${kept.url}@db"), std::string::npos);
        EXPECT_NE(written.find("#[kept.expression]"), std::string::npos);
    }
}

// A flow named after a URL with a password loses the password everywhere
// alike: its name, the references to it, its dependencies and the page's
// links all name the same masked flow.
TEST(SecretMasking, FlowNamedAfterAUrlWithAPassword) {
    const std::string masked = "sync jdbc:mysql://app:" + kMasked + "@db";
    ScratchDir project;
    project.write("a.xml", mule("<flow name=\"caller\"><flow-ref name=\"sync jdbc:mysql://app:LEAK@db\"/></flow>"
                                "<sub-flow name=\"sync jdbc:mysql://app:LEAK@db\"><logger/></sub-flow>"));
    Result<MuleProject> scanned = scan_project(project.str());
    ASSERT_TRUE(scanned.ok());
    const MuleProject& p = scanned.value();
    ASSERT_EQ(p.flows.size(), 2u);
    EXPECT_EQ(p.flows[0].steps, Lines{"Step 1: Call reusable flow '" + masked + "'"});
    EXPECT_EQ(p.flows[0].dependencies, Lines{masked});
    EXPECT_EQ(p.flows[1].name, masked);

    Result<std::string> generated = generate_document(project.str());
    ASSERT_TRUE(generated.ok()) << generated.error();
    for (const char* document : tarnwick::testing::kDocumentNames) {
        SCOPED_TRACE(document);
        EXPECT_EQ(tarnwick::testing::read_file(project.path() / document).find("LEAK"), std::string::npos);
    }
    const std::string page = tarnwick::testing::read_file(project.path() / "mule_documentation.html");
    EXPECT_NE(page.find("id=\"" + masked + "\""), std::string::npos);
    // The link's target has the blank of the name percent-encoded.
    EXPECT_NE(page.find(filled(kFlowLink, {"sync%20jdbc:mysql://app:" + kMasked + "@db", masked})), std::string::npos);
}

}  // namespace
}  // namespace tarnwick
