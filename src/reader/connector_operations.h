// Connector operations: the description of every step element that the
// describer's own tables do not name.
#pragma once

#include <string>
#include <string_view>

#include "reader/xml_document.h"

namespace tarnwick {

// Looks the connector and operation up in the table of known operations;
// any other pair gets the generic description.
std::string describe_operation(std::string_view connector, std::string_view operation, XmlNode element);

// "Use '<connector>' connector to perform '<operation>' operation", followed
// by the element's attributes as its configuration when it has any.
std::string describe_connector(std::string_view connector, std::string_view operation, XmlNode element);

}  // namespace tarnwick
