#!/usr/bin/python3
"""Writes a synthetic Mule project of realistic shape, the same for the same
seed and scale.

At scale N the project holds N XML files below src/main/mule (flows and
sub-flows with HTTP listeners, schedulers and JMS listeners; choice, try,
foreach, scatter-gather and until-successful scopes nested several levels
deep; error handlers; DataWeave transforms with scripts of tens of lines in
CDATA; groovy scripts inline and as resources; connector operations with
attributes; global configurations), about one groovy resource per ten files
below src/main/resources/scripts, and a pom.xml, as a real project has.

    make_project.py FOLDER --scale N [--seed S] [--one-file]
"""

import argparse
import os
import random
import sys

NAMESPACES = [
    ("", "http://www.mulesoft.org/schema/mule/core"),
    ("http", "http://www.mulesoft.org/schema/mule/http"),
    ("db", "http://www.mulesoft.org/schema/mule/db"),
    ("jms", "http://www.mulesoft.org/schema/mule/jms"),
    ("ee", "http://www.mulesoft.org/schema/mule/ee/core"),
    ("scripting", "http://www.mulesoft.org/schema/mule/scripting"),
    ("validation", "http://www.mulesoft.org/schema/mule/validation"),
    ("sftp", "http://www.mulesoft.org/schema/mule/sftp"),
    ("kafka", "http://www.mulesoft.org/schema/mule/kafka"),
    ("s3", "http://www.mulesoft.org/schema/mule/s3"),
    ("salesforce", "http://www.mulesoft.org/schema/mule/salesforce"),
    ("file", "http://www.mulesoft.org/schema/mule/file"),
    ("doc", "http://www.mulesoft.org/schema/mule/documentation"),
    ("xsi", "http://www.w3.org/2001/XMLSchema-instance"),
]

NOUNS = ["order", "customer", "invoice", "shipment", "stock", "payment", "account", "refund",
         "product", "price", "supplier", "ticket", "claim", "policy", "booking", "route"]
VERBS = ["create", "update", "sync", "fetch", "publish", "validate", "enrich", "archive",
         "notify", "reconcile", "import", "export"]
FIELDS = ["id", "customerId", "total", "status", "createdAt", "currency", "lines", "sku",
          "quantity", "price", "email", "country", "reference", "dueDate", "amount"]


class Writer:
    """Collects the lines of one XML file with their indentation."""

    def __init__(self):
        self.lines = []

    def add(self, depth, text):
        self.lines.append("    " * depth + text)

    def text(self):
        return "\n".join(self.lines) + "\n"


class Project:
    def __init__(self, rng, scale):
        self.rng = rng
        self.scale = scale
        self.flow_names = []
        self.resources = {}

    def uuid(self):
        r = self.rng
        return "%08x-%04x-%04x-%04x-%012x" % (r.getrandbits(32), r.getrandbits(16), r.getrandbits(16),
                                            r.getrandbits(16), r.getrandbits(48))

    def name(self):
        return "%s-%s" % (self.rng.choice(VERBS), self.rng.choice(NOUNS))

    def doc(self, label):
        return 'doc:name="%s" doc:id="%s"' % (label, self.uuid())

    def dataweave(self, lines):
        r = self.rng
        out = ["%dw 2.0", "output application/" + r.choice(["json", "java", "xml", "csv"])]
        if r.random() < 0.5:
            out.append("import * from dw::core::Strings")
        out.append("---")
        out.append("{")
        for i in range(lines):
            field = r.choice(FIELDS)
            kind = r.randrange(4)
            if kind == 0:
                out.append('\t%s%d: payload.%s default "",' % (field, i, r.choice(FIELDS)))
            elif kind == 1:
                out.append("\t%s%d: sum(payload.lines map ($.price * $.quantity))," % (field, i))
            elif kind == 2:
                out.append('\t%s%d: if (payload.%s == null) "n/a" else upper(payload.%s),'
                           % (field, i, field, field))
            else:
                out.append("\t%s%d: vars.%s ++ \"-\" ++ (attributes.queryParams.%s default \"x\"),"
                           % (field, i, field, r.choice(FIELDS)))
        out.append('\tgeneratedBy: "synthetic"')
        out.append("}")
        return "\n".join(out)

    def groovy(self, lines):
        r = self.rng
        out = ["def items = payload instanceof List ? payload : [payload]"]
        for i in range(lines):
            field = r.choice(FIELDS)
            out.append("items.each { it.%s%d = (it.%s ?: '') + '-%d' }" % (field, i, field, r.randrange(1000)))
        out.append("return items")
        return "\n".join(out)

    # ----- steps -----

    def step(self, w, depth, budget):
        r = self.rng
        kind = r.randrange(100)
        if kind < 14:
            w.add(depth, '<logger level="%s" message="#[\'%s \' ++ (payload.%s default \'\')]" %s/>'
                  % (r.choice(["INFO", "DEBUG", "ERROR"]), self.name(), r.choice(FIELDS), self.doc("Log")))
        elif kind < 24:
            w.add(depth, '<set-variable variableName="%s" value="#[payload.%s]" %s/>'
                  % (r.choice(FIELDS), r.choice(FIELDS), self.doc("Set variable")))
        elif kind < 29:
            w.add(depth, '<set-payload value="#[vars.%s]" %s/>' % (r.choice(FIELDS), self.doc("Set payload")))
        elif kind < 38:
            target = r.choice(self.flow_names) if self.flow_names else "common-logging"
            w.add(depth, '<flow-ref name="%s" %s/>' % (target, self.doc("Call " + target)))
        elif kind < 46:
            op = r.choice(["select", "insert", "update", "delete", "bulk-insert"])
            w.add(depth, '<db:%s config-ref="db-config" %s>' % (op, self.doc("Database " + op)))
            w.add(depth + 1, "<db:sql><![CDATA[SELECT %s FROM %s WHERE id = :id AND status = 'OPEN']]></db:sql>"
                  % (", ".join(r.sample(FIELDS, 4)), r.choice(NOUNS)))
            w.add(depth + 1, "<db:input-parameters><![CDATA[#[{ id: vars.%s }]]]></db:input-parameters>"
                  % r.choice(FIELDS))
            w.add(depth, "</db:%s>" % op)
        elif kind < 53:
            w.add(depth, '<http:request method="%s" config-ref="http-request-config" path="/api/%s/{id}" %s>'
                  % (r.choice(["GET", "POST", "PUT", "DELETE"]), r.choice(NOUNS), self.doc("Call API")))
            w.add(depth + 1, "<http:headers><![CDATA[#[{ 'x-correlation-id': correlationId }]]]></http:headers>")
            w.add(depth + 1, "<http:uri-params><![CDATA[#[{ id: vars.id }]]]></http:uri-params>")
            w.add(depth, "</http:request>")
        elif kind < 65:
            w.add(depth, "<ee:transform %s>" % self.doc("Transform"))
            w.add(depth + 1, "<ee:message>")
            w.add(depth + 2, "<ee:set-payload><![CDATA[%s]]></ee:set-payload>" % self.dataweave(r.randrange(10, 40)))
            w.add(depth + 1, "</ee:message>")
            if r.random() < 0.4:
                w.add(depth + 1, "<ee:variables>")
                w.add(depth + 2, '<ee:set-variable variableName="%s"><![CDATA[%s]]></ee:set-variable>'
                      % (r.choice(FIELDS), self.dataweave(r.randrange(3, 8))))
                w.add(depth + 1, "</ee:variables>")
            w.add(depth, "</ee:transform>")
        elif kind < 70:
            w.add(depth, '<scripting:execute engine="groovy" %s>' % self.doc("Groovy"))
            w.add(depth + 1, "<scripting:code><![CDATA[%s]]></scripting:code>" % self.groovy(r.randrange(5, 20)))
            w.add(depth, "</scripting:execute>")
        elif kind < 73:
            w.add(depth, '<script engine="groovy" %s><![CDATA[\n%s\n]]></script>'
                  % (self.doc("Inline script"), self.groovy(r.randrange(5, 20))))
        elif kind < 76:
            resource = "scripts/%s-%d.groovy" % (self.name(), r.randrange(max(1, self.scale // 10) + 1))
            if resource not in self.resources:
                self.resources[resource] = self.groovy(r.randrange(20, 60)) + "\n"
            w.add(depth, '<script engine="groovy" resource="%s" %s/>' % (resource, self.doc("Script resource")))
        elif kind < 80:
            w.add(depth, '<jms:publish config-ref="jms-config" destination="%s.%s" %s/>'
                  % (r.choice(NOUNS), r.choice(VERBS), self.doc("Publish")))
        elif kind < 83:
            w.add(depth, '<validation:is-true expression="#[payload.%s != null]" %s/>'
                  % (r.choice(FIELDS), self.doc("Check")))
        elif kind < 86:
            op = r.choice(["read", "write", "list"])
            w.add(depth, '<sftp:%s config-ref="sftp-config" path="/in/%s.csv" %s/>' % (op, r.choice(NOUNS), self.doc("SFTP")))
        elif kind < 89:
            op = r.choice(["query", "create", "update", "upsert"])
            w.add(depth, '<salesforce:%s config-ref="sf-config" %s>' % (op, self.doc("Salesforce")))
            w.add(depth + 1, "<salesforce:salesforce-query>SELECT Id, Name FROM Account</salesforce:salesforce-query>")
            w.add(depth, "</salesforce:%s>" % op)
        elif kind < 92:
            w.add(depth, '<kafka:publish config-ref="kafka-config" topic="%s" key="#[vars.id]" %s/>'
                  % (r.choice(NOUNS), self.doc("Kafka")))
        elif kind < 95:
            w.add(depth, '<s3:put-object config-ref="s3-config" bucketName="archive" key="#[vars.id]" %s/>'
                  % self.doc("Archive"))
        else:
            w.add(depth, '<raise-error type="APP:%s" description="%s failed" %s/>'
                  % (r.choice(NOUNS).upper(), self.name(), self.doc("Fail")))
        return budget - 1

    def scope(self, w, depth, budget, level):
        r = self.rng
        kind = r.randrange(7)
        if kind == 0:
            w.add(depth, "<choice %s>" % self.doc("Route"))
            for _ in range(r.randrange(1, 4)):
                w.add(depth + 1, '<when expression="#[payload.%s == \'%s\']">' % (r.choice(FIELDS), r.choice(NOUNS)))
                budget = self.body(w, depth + 2, budget, level + 1)
                w.add(depth + 1, "</when>")
            w.add(depth + 1, "<otherwise>")
            budget = self.body(w, depth + 2, budget, level + 1)
            w.add(depth + 1, "</otherwise>")
            w.add(depth, "</choice>")
        elif kind == 1:
            w.add(depth, "<try %s>" % self.doc("Try"))
            budget = self.body(w, depth + 1, budget, level + 1)
            budget = self.error_handler(w, depth + 1, budget, level + 1)
            w.add(depth, "</try>")
        elif kind == 2:
            w.add(depth, '<foreach collection="#[payload.lines]" %s>' % self.doc("Each"))
            budget = self.body(w, depth + 1, budget, level + 1)
            w.add(depth, "</foreach>")
        elif kind == 3:
            w.add(depth, "<scatter-gather %s>" % self.doc("Fan out"))
            for _ in range(r.randrange(2, 4)):
                w.add(depth + 1, "<route>")
                budget = self.body(w, depth + 2, budget, level + 1)
                w.add(depth + 1, "</route>")
            w.add(depth, "</scatter-gather>")
        elif kind == 4:
            w.add(depth, '<until-successful maxRetries="3" millisBetweenRetries="1000" %s>' % self.doc("Retry"))
            budget = self.body(w, depth + 1, budget, level + 1)
            w.add(depth, "</until-successful>")
        elif kind == 5:
            w.add(depth, "<async %s>" % self.doc("Async"))
            budget = self.body(w, depth + 1, budget, level + 1)
            w.add(depth, "</async>")
        else:
            w.add(depth, '<parallel-foreach collection="#[payload]" maxConcurrency="4" %s>' % self.doc("Parallel"))
            budget = self.body(w, depth + 1, budget, level + 1)
            w.add(depth, "</parallel-foreach>")
        return budget

    def error_handler(self, w, depth, budget, level):
        r = self.rng
        w.add(depth, "<error-handler>")
        for kind in r.sample(["continue", "propagate"], r.randrange(1, 3)):
            kind_attr = ' type="%s"' % r.choice(["ANY", "HTTP:CONNECTIVITY", "DB:CONNECTIVITY", "APP:INVALID"]) \
                if r.random() < 0.7 else ""
            w.add(depth + 1, '<on-error-%s enableNotifications="true" logException="true"%s %s>'
                  % (kind, kind_attr, self.doc("On error")))
            budget = self.body(w, depth + 2, min(budget, 3), level + 1)
            w.add(depth + 1, "</on-error-%s>" % kind)
        w.add(depth, "</error-handler>")
        return budget

    def body(self, w, depth, budget, level):
        r = self.rng
        count = r.randrange(1, 5)
        for _ in range(count):
            if budget <= 0:
                break
            if level < 5 and r.random() < 0.3:
                budget = self.scope(w, depth, budget - 1, level)
            else:
                budget = self.step(w, depth, budget)
        return budget

    # ----- files -----

    def configs(self, w, index):
        r = self.rng
        port = 8000 + index % 1000
        w.add(1, '<http:listener-config name="http-listener-%d" %s>' % (index, self.doc("HTTP Listener config")))
        w.add(2, '<http:listener-connection host="0.0.0.0" port="%d" protocol="HTTP"/>' % port)
        w.add(1, "</http:listener-config>")
        if r.random() < 0.5:
            w.add(1, '<db:config name="db-config-%d" %s>' % (index, self.doc("Database Config")))
            w.add(2, '<db:my-sql-connection host="${db.host}" port="${db.port}" user="${db.user}" '
                     'password="${secure::db.password}" database="%s"/>' % r.choice(NOUNS))
            w.add(1, "</db:config>")
        if r.random() < 0.3:
            w.add(1, '<http:request-config name="http-request-%d" %s>' % (index, self.doc("HTTP Request configuration")))
            w.add(2, '<http:request-connection host="api.example.com" port="443" protocol="HTTPS">')
            w.add(3, '<tls:context xmlns:tls="http://www.mulesoft.org/schema/mule/tls">')
            w.add(4, '<tls:trust-store path="truststore.jks" password="${tls.password}" type="jks"/>')
            w.add(3, "</tls:context>")
            w.add(2, "</http:request-connection>")
            w.add(1, "</http:request-config>")
        if r.random() < 0.3:
            w.add(1, '<configuration-properties file="config/%s.yaml" %s/>' % (r.choice(NOUNS), self.doc("Properties")))

    def flow(self, w, index, n):
        r = self.rng
        name = "%s-%d-%d" % (self.name(), index, n)
        sub = r.random() < 0.35
        tag = "sub-flow" if sub else "flow"
        w.add(1, '<%s name="%s" %s>' % (tag, name, self.doc(name)))
        if not sub:
            source = r.randrange(10)
            if source < 5:
                w.add(2, '<http:listener config-ref="http-listener-%d" path="/api/%s/*" allowedMethods="GET,POST" %s/>'
                      % (index, r.choice(NOUNS), self.doc("Listener")))
            elif source < 8:
                w.add(2, '<scheduler %s>' % self.doc("Scheduler"))
                w.add(3, "<scheduling-strategy>")
                w.add(4, '<fixed-frequency frequency="%d" timeUnit="MILLISECONDS"/>' % (r.randrange(1, 60) * 60000))
                w.add(3, "</scheduling-strategy>")
                w.add(2, "</scheduler>")
            else:
                w.add(2, '<jms:listener config-ref="jms-config" destination="%s.in" %s/>'
                      % (r.choice(NOUNS), self.doc("JMS")))
        self.body(w, 2, r.randrange(8, 30), 0)
        if not sub and r.random() < 0.7:
            self.error_handler(w, 2, 4, 1)
        w.add(1, "</%s>" % tag)
        self.flow_names.append(name)

    def content(self, w, index):
        """The configurations and flows of one file."""
        w.add(1, "<!-- synthetic file %d -->" % index)
        self.configs(w, index)
        for n in range(self.rng.randrange(2, 7)):
            self.flow(w, index, n)

    def xml_file(self, indexes):
        w = Writer()
        w.add(0, '<?xml version="1.0" encoding="UTF-8"?>')
        declarations = " ".join('xmlns%s="%s"' % (":" + p if p else "", uri) for p, uri in NAMESPACES)
        w.add(0, '<mule %s xsi:schemaLocation="http://www.mulesoft.org/schema/mule/core '
                 'http://www.mulesoft.org/schema/mule/core/current/mule.xsd">' % declarations)
        for index in indexes:
            self.content(w, index)
        w.add(0, "</mule>")
        return w.text()


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def make_project(folder, scale, seed=1, one_file=False):
    """Writes the project into `folder` and returns the paths of its XML files.
    With `one_file` the content of all N files goes into one large file."""
    rng = random.Random("%d/%d" % (seed, scale))
    project = Project(rng, scale)
    paths = []
    if one_file:
        path = os.path.join(folder, "src/main/mule/all-flows.xml")
        write(path, project.xml_file(range(scale)))
        paths.append(path)
    for index in range(0 if one_file else scale):
        sub = "src/main/mule/%s" % NOUNS[index % len(NOUNS)] if scale > 50 else "src/main/mule"
        path = os.path.join(folder, sub, "%s-%04d.xml" % (project.name(), index))
        write(path, project.xml_file([index]))
        paths.append(path)
    for resource, text in sorted(project.resources.items()):
        write(os.path.join(folder, "src/main/resources", resource), text)
    write(os.path.join(folder, "pom.xml"),
          '<?xml version="1.0" encoding="UTF-8"?>\n<project xmlns="http://maven.apache.org/POM/4.0.0">\n'
          "    <modelVersion>4.0.0</modelVersion>\n    <artifactId>synthetic-%d</artifactId>\n</project>\n" % scale)
    paths.append(os.path.join(folder, "pom.xml"))
    return paths


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder")
    parser.add_argument("--scale", type=int, required=True)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--one-file", action="store_true", help="put all content into one large XML file")
    args = parser.parse_args()
    paths = make_project(args.folder, args.scale, args.seed, args.one_file)
    print("%d XML files, %d bytes" % (len(paths), sum(os.path.getsize(p) for p in paths)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
