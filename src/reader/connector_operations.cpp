/*
 * Turns a connector and operation into a readable step description. describe_operation scans a
 * fixed table in order and takes the first row with the same connector whose operation is empty or
 * equal. A "{}" in that row's text becomes the operation. A pair that no row matches falls to
 * describe_connector, which builds a generic sentence and appends the element's attributes as
 * configuration lines.
 */
#include "reader/connector_operations.h"

#include <array>

namespace tarnwick {

namespace {

// An empty operation key accepts every operation; "{}" in a description is
// replaced by the operation.
constexpr std::string_view kAnyOperation = {};

struct OperationRow {
    std::string_view connector;
    std::string_view operation;
    std::string_view description;
};

// Rows are searched in order. A wildcard row therefore matches before any later row of the same
// connector. Connector and operation compare exactly and case-sensitively.
constexpr std::array kOperationTable{
    OperationRow{"db", "select", "Fetch data from database using SELECT query"},
    OperationRow{"db", "insert", "Insert data into database"},
    OperationRow{"db", "update", "Update data in database"},
    OperationRow{"db", "delete", "Delete data from database"},
    OperationRow{"s3", "get-object", "Read file from Amazon S3 bucket"},
    OperationRow{"s3", "put-object", "Upload file to Amazon S3 bucket"},
    OperationRow{"s3", "delete-object", "Delete file from Amazon S3 bucket"},
    OperationRow{"ws", kAnyOperation, "Call SOAP web service"},
    OperationRow{"soap", kAnyOperation, "Call SOAP web service"},
    OperationRow{"sqs", "send-message", "Send message to Amazon SQS queue"},
    OperationRow{"sqs", "receive-message", "Receive message from Amazon SQS queue"},
    OperationRow{"jms", "publish", "Publish JMS message"},
    OperationRow{"jms", "consume", "Consume JMS message"},
    OperationRow{"amqp", kAnyOperation, "Process RabbitMQ operation '{}'"},
    OperationRow{"rabbitmq", kAnyOperation, "Process RabbitMQ operation '{}'"},
    OperationRow{"sftp", "read", "Read file from SFTP server"},
    OperationRow{"sftp", "write", "Write file to SFTP server"},
    OperationRow{"file", "read", "Read local file"},
    OperationRow{"file", "write", "Write local file"},
    OperationRow{"kafka", "publish", "Publish message to Kafka topic"},
    OperationRow{"kafka", "consume", "Consume message from Kafka topic"},
    OperationRow{"salesforce", "query", "Fetch data from Salesforce"},
    OperationRow{"salesforce", "create", "Create Salesforce record"},
    OperationRow{"salesforce", "update", "Update Salesforce record"},
};

}  // namespace

std::string describe_operation(std::string_view connector, std::string_view operation, XmlNode element) {
    for (const OperationRow& row : kOperationTable) {
        if (row.connector != connector) continue;
        // Example: ("amqp", "ack") hits the wildcard row and yields "Process RabbitMQ operation
        // 'ack'", while ("db", "merge") matches no db row and falls through to the generic text.
        if (row.operation.empty() || row.operation == operation) {
            std::string description(row.description);
            // Only the first "{}" is replaced, and rows without one are returned as written.
            if (const std::size_t place = description.find("{}"); place != std::string::npos) {
                description.replace(place, 2, operation);
            }
            return description;
        }
    }
    return describe_connector(connector, operation, element);
}

std::string describe_connector(std::string_view connector, std::string_view operation, XmlNode element) {
    std::string description = "Use '";
    description += connector;
    description += "' connector to perform '";
    description += operation;
    description += "' operation";
    // An element without attributes yields the single sentence with no trailing newline. Otherwise
    // each attribute adds a "- name = value" line ending in a newline, named by its local name
    // only, so any prefix is dropped.
    if (element.attribute_count() == 0) return description;
    description += "\nConfiguration:\n";
    for (const XmlAttribute& attribute : element.attributes()) {
        description += "- ";
        description += attribute.local_name;
        description += " = ";
        description += attribute.value;
        description += '\n';
    }
    return description;
}

}  // namespace tarnwick
