/*
 * Checks describe_operation, which turns a connector element's prefix, local name and attributes
 * into a step description. operation_of prepares each fixture the same way: it parses it with
 * XmlDocument::parse, splits the first element's name at the colon with split_at_colon, and hands
 * both halves and the element to describe_operation. Known prefix and operation pairs give fixed
 * texts. Any other pair falls back to a generic sentence naming both halves, followed by a
 * Configuration list when the element has attributes.
 */
#include "reader/connector_operations.h"

#include <gtest/gtest.h>

#include "reader/element_name.h"

namespace tarnwick {
namespace {

// The connector rule for the first element of `xml`, split as the describer
// splits it.
std::string operation_of(const std::string& xml) {
    Result<XmlDocument> parsed = XmlDocument::parse(xml);
    // A fixture that fails to parse returns a text that no case expects, so the comparison fails
    // instead of the test crashing.
    if (!parsed.ok()) return "fixture does not parse";
    const XmlNode e = parsed.value().document().first_child();
    // Without a colon the whole name lands in before and after stays empty, as the foo and
    // rabbitmq rows show.
    const ColonSplit split = split_at_colon(element_name(e));
    return describe_operation(split.before, split.after, e);
}

TEST(ConnectorRule, KnownOperationsAndTheGenericDescription) {
    // The prefix is matched case-sensitively, so DB:select gets the generic text. soap matches any
    // operation, and an element named rabbitmq matches with an empty operation, which is echoed in
    // quotes.
    const struct {
        const char* xml;
        // Generic texts list attributes in document order with namespace prefixes dropped, so
        // doc:name shows as name. Namespace declarations are not listed and child text is ignored
        // (see db:sql). A known operation such as db:select lists none, even when it has
        // attributes.
        const char* description;
    } cases[] = {
        {"<db:select xmlns:db=\"urn:db\" xmlns:doc=\"urn:doc\" config-ref=\"Db\" doc:name=\"Select\"/>",
         "Fetch data from database using SELECT query"},
        {"<db:insert xmlns:db=\"u\"/>", "Insert data into database"},
        {"<db:update xmlns:db=\"u\"/>", "Update data in database"},
        {"<db:delete xmlns:db=\"u\"/>", "Delete data from database"},
        {"<s3:get-object xmlns:s3=\"u\"/>", "Read file from Amazon S3 bucket"},
        {"<s3:put-object xmlns:s3=\"u\"/>", "Upload file to Amazon S3 bucket"},
        {"<s3:delete-object xmlns:s3=\"u\"/>", "Delete file from Amazon S3 bucket"},
        {"<ws:consumer xmlns:ws=\"u\" operation=\"Get\"/>", "Call SOAP web service"},
        {"<soap:anything xmlns:soap=\"u\"/>", "Call SOAP web service"},
        {"<sqs:send-message xmlns:sqs=\"u\"/>", "Send message to Amazon SQS queue"},
        {"<sqs:receive-message xmlns:sqs=\"u\"/>", "Receive message from Amazon SQS queue"},
        {"<jms:publish xmlns:jms=\"u\"/>", "Publish JMS message"},
        {"<jms:consume xmlns:jms=\"u\"/>", "Consume JMS message"},
        {"<amqp:publish xmlns:amqp=\"u\"/>", "Process RabbitMQ operation 'publish'"},
        {"<rabbitmq/>", "Process RabbitMQ operation ''"},
        {"<sftp:read xmlns:sftp=\"u\"/>", "Read file from SFTP server"},
        {"<sftp:write xmlns:sftp=\"u\"/>", "Write file to SFTP server"},
        {"<file:read xmlns:file=\"u\"/>", "Read local file"},
        {"<file:write xmlns:file=\"u\"/>", "Write local file"},
        {"<kafka:publish xmlns:kafka=\"u\"/>", "Publish message to Kafka topic"},
        {"<kafka:consume xmlns:kafka=\"u\"/>", "Consume message from Kafka topic"},
        {"<salesforce:query xmlns:salesforce=\"u\"/>", "Fetch data from Salesforce"},
        {"<salesforce:create xmlns:salesforce=\"u\"/>", "Create Salesforce record"},
        {"<salesforce:update xmlns:salesforce=\"u\"/>", "Update Salesforce record"},
        // Pairs without a row of their own.
        {"<db:bulk-insert xmlns:db=\"u\" xmlns:doc=\"d\" config-ref=\"Db\" doc:name=\"Bulk\"/>",
         "Use 'db' connector to perform 'bulk-insert' operation\nConfiguration:\n- config-ref = Db\n- name = Bulk\n"},
        {"<db:sql xmlns:db=\"u\">SELECT 1</db:sql>", "Use 'db' connector to perform 'sql' operation"},
        {"<jms:listener xmlns:jms=\"u\"/>", "Use 'jms' connector to perform 'listener' operation"},
        {"<wsc:consume xmlns:wsc=\"u\"/>", "Use 'wsc' connector to perform 'consume' operation"},
        {"<DB:select xmlns:DB=\"u\"/>", "Use 'DB' connector to perform 'select' operation"},
        {"<foo/>", "Use 'foo' connector to perform '' operation"},
        {"<x:op xmlns:x=\"u\" xmlns:doc=\"d\" name=\"a\" doc:name=\"b\" value=\"#[payload]\"/>",
         "Use 'x' connector to perform 'op' operation\nConfiguration:\n- name = a\n- name = b\n- value = #[payload]\n"},
    };
    for (const auto& c : cases) {
        // Tracing the XML identifies which row failed.
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(operation_of(c.xml), c.description);
    }
}

}  // namespace
}  // namespace tarnwick
