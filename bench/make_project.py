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
    def __init__(self, rng, scale, steps=(8, 30)):
        self.rng = rng
        self.scale = scale
        self.steps = steps  # the range of a flow's step budget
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
        self.body(w, 2, r.randrange(*self.steps), 0)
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

    def xml_file(self, indexes, content=None):
        """A Mule configuration file; `content(writer, index)` writes what
        each index adds (by default configurations and two to six flows)."""
        w = Writer()
        w.add(0, '<?xml version="1.0" encoding="UTF-8"?>')
        declarations = " ".join('xmlns%s="%s"' % (":" + p if p else "", uri) for p, uri in NAMESPACES)
        w.add(0, '<mule %s xsi:schemaLocation="http://www.mulesoft.org/schema/mule/core '
                 'http://www.mulesoft.org/schema/mule/core/current/mule.xsd">' % declarations)
        for index in indexes:
            (content or self.content)(w, index)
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


# ----- the shape of a real project tree -----
#
# A folder holding many checked-out projects side by side, as a developer's
# workspace or an organisation's mirror does: the Mule configurations are only
# part of the XML files. Beside them stand MUnit suites, message samples,
# XSLT sheets, log4j2 files, Maven poms and monitoring dashboards, and about
# two files of other kinds for each XML file (JSON, JavaScript bundles,
# DataWeave modules, properties, RAML), in folders five to nine levels below
# the top.

SYSTEMS = ["sap", "salesforce", "netsuite", "workday", "shopify", "servicenow", "oracle-ebs", "dynamics",
           "stripe", "zendesk", "hubspot", "jira"]
LAYERS = ["sapi", "papi", "eapi", "sync", "batch", "proxy"]
ENVIRONMENTS = ["local", "dev", "qa", "uat", "prod"]


def sample_record(r, depth=0):
    """One record of a message sample: nested elements of plain data."""
    noun = r.choice(NOUNS)
    lines = ["  " * depth + "<%s>" % noun]
    for field in r.sample(FIELDS, r.randrange(3, 9)):
        value = r.choice(["%d" % r.randrange(100000), "%s-%04d" % (r.choice(NOUNS).upper(), r.randrange(10000)),
                          "2024-%02d-%02dT10:%02d:00Z" % (r.randrange(1, 13), r.randrange(1, 29), r.randrange(60)),
                          "%d.%02d" % (r.randrange(1000), r.randrange(100)), "Plain &amp; simple"])
        lines.append("  " * (depth + 1) + "<%s>%s</%s>" % (field, value, field))
    if depth < 2 and r.random() < 0.4:
        lines.extend(sample_record(r, depth + 1))
    lines.append("  " * depth + "</%s>" % noun)
    return lines


class RealTree:
    """Writes the projects of a real-shaped tree one after the other."""

    def __init__(self, folder, seed, xml_goal):
        self.folder = folder
        self.rng = random.Random("real/%d/%d" % (seed, xml_goal))
        self.xml_goal = xml_goal
        self.xml_paths = []
        self.other_files = 0

    # ----- writing -----

    def fresh_path(self, path):
        """`path` below the tree, with a number before its extension when a
        file of that name is already written."""
        full = os.path.join(self.folder, path)
        stem, extension = os.path.splitext(full)
        n = 1
        while os.path.exists(full):
            full = "%s-%d%s" % (stem, n, extension)
            n += 1
        return full

    def xml(self, path, text, encoding="utf-8"):
        full = self.fresh_path(path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding=encoding, newline="\n") as f:
            f.write(text)
        self.xml_paths.append(full)

    def other(self, path, text):
        write(self.fresh_path(path), text)
        self.other_files += 1

    # ----- file kinds -----

    def pom(self, name):
        r = self.rng
        deps = "".join(
            "\n    <dependency>\n      <groupId>org.mule.connectors</groupId>\n      <artifactId>mule-%s-connector"
            "</artifactId>\n      <version>%d.%d.%d</version>\n      <classifier>mule-plugin</classifier>\n"
            "    </dependency>" % (c, r.randrange(1, 6), r.randrange(10), r.randrange(10))
            for c in r.sample(["http", "db", "jms", "sftp", "kafka", "s3", "salesforce", "file", "sockets",
                               "validation", "objectstore", "email"], r.randrange(3, 9)))
        return ('<?xml version="1.0" encoding="UTF-8" standalone="no"?>\n'
                '<project xmlns="http://maven.apache.org/POM/4.0.0" '
                'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
                'xsi:schemaLocation="http://maven.apache.org/POM/4.0.0 http://maven.apache.org/xsd/maven-4.0.0.xsd">\n'
                "  <modelVersion>4.0.0</modelVersion>\n  <groupId>com.example.integration</groupId>\n"
                "  <artifactId>%s</artifactId>\n  <version>1.%d.0-SNAPSHOT</version>\n"
                "  <packaging>mule-application</packaging>\n  <properties>\n"
                "    <project.build.sourceEncoding>UTF-8</project.build.sourceEncoding>\n"
                "    <app.runtime>4.%d.0</app.runtime>\n    <mule.maven.plugin.version>4.1.1</mule.maven.plugin.version>\n"
                "  </properties>\n  <build>\n    <plugins>\n      <plugin>\n        <groupId>org.mule.tools.maven</groupId>\n"
                "        <artifactId>mule-maven-plugin</artifactId>\n        <version>${mule.maven.plugin.version}</version>\n"
                "        <extensions>true</extensions>\n        <configuration>\n          <cloudhub2Deployment>\n"
                "            <uri>https://anypoint.mulesoft.com</uri>\n            <provider>MC</provider>\n"
                "            <environment>${env}</environment>\n            <replicas>%d</replicas>\n"
                "          </cloudhub2Deployment>\n        </configuration>\n      </plugin>\n"
                "      <plugin>\n        <groupId>com.mulesoft.munit.tools</groupId>\n"
                "        <artifactId>munit-maven-plugin</artifactId>\n        <configuration>\n"
                "          <coverage>\n            <runCoverage>true</runCoverage>\n            <requiredApplicationCoverage>%d"
                "</requiredApplicationCoverage>\n          </coverage>\n        </configuration>\n      </plugin>\n"
                "    </plugins>\n  </build>\n  <dependencies>%s\n  </dependencies>\n</project>\n"
                % (name, r.randrange(20), r.randrange(3, 9), r.randrange(1, 4), r.choice([60, 70, 80]), deps))

    def log4j2(self, name, test):
        r = self.rng
        loggers = "".join('\n        <AsyncLogger name="%s" level="%s"/>' % (logger, r.choice(["WARN", "INFO", "DEBUG"]))
                          for logger in r.sample(["org.mule.service.http", "org.mule.extension.http",
                                                  "org.mule.runtime.core.internal.processor.LoggerMessageProcessor",
                                                  "com.mulesoft.agent", "org.apache.kafka", "com.example"],
                                                 r.randrange(2, 6)))
        return ('<?xml version="1.0" encoding="utf-8"?>\n<Configuration%s>\n    <Appenders>\n'
                '        <RollingFile name="file" fileName="${sys:mule.home}${sys:file.separator}logs${sys:file.separator}'
                '%s.log"\n                 filePattern="${sys:mule.home}${sys:file.separator}logs${sys:file.separator}'
                '%s-%%i.log">\n            <PatternLayout pattern="%%-5p %%d [%%t] [processor: %%X{processorPath}; '
                'event: %%X{correlationId}] %%c: %%m%%n"/>\n            <SizeBasedTriggeringPolicy size="10 MB"/>\n'
                '            <DefaultRolloverStrategy max="10"/>\n        </RollingFile>\n%s    </Appenders>\n'
                '    <Loggers>%s\n        <AsyncRoot level="INFO">\n            <AppenderRef ref="file"/>\n'
                '        </AsyncRoot>\n    </Loggers>\n</Configuration>\n'
                % (' status="warn"' if test else "", name, name,
                   '        <Console name="Console" target="SYSTEM_OUT">\n            <PatternLayout pattern="%-5p %d [%t] %c: %m%n"/>\n'
                   '        </Console>\n' if test else "", loggers))

    def legacy_log4j(self):
        # An old project's log4j file, with the document type declaration that
        # the reader refuses.
        return ('<?xml version="1.0" encoding="UTF-8" ?>\n<!DOCTYPE log4j:configuration SYSTEM "log4j.dtd">\n'
                '<log4j:configuration xmlns:log4j="http://jakarta.apache.org/log4j/">\n'
                '  <appender name="console" class="org.apache.log4j.ConsoleAppender">\n'
                '    <layout class="org.apache.log4j.PatternLayout">\n'
                '      <param name="ConversionPattern" value="%d %-5p %c - %m%n"/>\n    </layout>\n  </appender>\n'
                '  <root>\n    <priority value="info"/>\n    <appender-ref ref="console"/>\n  </root>\n'
                '</log4j:configuration>\n')

    def sample(self):
        r = self.rng
        records = r.randrange(2, 9) if r.random() < 0.98 else r.randrange(200, 800)
        body = []
        for _ in range(records):
            body.extend(sample_record(r, 2))
        if r.random() < 0.4:
            request = r.choice(NOUNS)
            return ('<?xml version="1.0" encoding="UTF-8"?>\n'
                    '<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/" '
                    'xmlns:ns="http://example.com/%s/v%d">\n  <soapenv:Header/>\n  <soapenv:Body>\n'
                    '    <ns:%sRequest>\n%s\n    </ns:%sRequest>\n  </soapenv:Body>\n</soapenv:Envelope>\n'
                    % (r.choice(SYSTEMS), r.randrange(1, 4), request, "\n".join(body), request))
        return '<?xml version="1.0" encoding="UTF-8"?>\n<records count="%d">\n%s\n</records>\n' % (records, "\n".join(body))

    def xslt(self):
        r = self.rng
        templates = []
        for _ in range(r.randrange(2, 10)):
            noun = r.choice(NOUNS)
            fields = "".join('\n      <%s><xsl:value-of select="%s"/></%s>' % (f, f, f)
                             for f in r.sample(FIELDS, r.randrange(3, 8)))
            templates.append('  <xsl:template match="%s">\n    <%s>%s\n      <xsl:apply-templates select="lines/*"/>\n'
                             '    </%s>\n  </xsl:template>' % (noun, noun.capitalize(), fields, noun.capitalize()))
        return ('<?xml version="1.0" encoding="UTF-8"?>\n<xsl:stylesheet version="2.0" '
                'xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:xs="http://www.w3.org/2001/XMLSchema">\n'
                '  <xsl:output method="xml" indent="yes"/>\n%s\n</xsl:stylesheet>\n' % "\n".join(templates))

    def dashboard(self, app):
        r = self.rng
        rows = []
        for _ in range(r.randrange(2, 6)):
            panels = []
            for _ in range(r.randrange(1, 4)):
                panels.append('      <panel>\n        <title>%s %s</title>\n        <chart>\n          <search>\n'
                              '            <query>index=mule app_name="%s" level=%s | timechart span=5m count by %s'
                              '</query>\n            <earliest>$time.earliest$</earliest>\n'
                              '            <latest>$time.latest$</latest>\n          </search>\n'
                              '          <option name="charting.chart">%s</option>\n'
                              '          <option name="charting.legend.placement">bottom</option>\n'
                              '        </chart>\n      </panel>'
                              % (r.choice(NOUNS).capitalize(), r.choice(["errors", "latency", "volume"]), app,
                                 r.choice(["ERROR", "WARN", "INFO"]), r.choice(FIELDS),
                                 r.choice(["line", "column", "area", "pie"])))
            rows.append("    <row>\n%s\n    </row>" % "\n".join(panels))
        return ('<form version="1.1" theme="dark">\n  <label>%s operations</label>\n  <fieldset submitButton="false">\n'
                '    <input type="time" token="time">\n      <label>Period</label>\n      <default>\n'
                '        <earliest>-24h@h</earliest>\n        <latest>now</latest>\n      </default>\n'
                '    </input>\n  </fieldset>\n%s\n</form>\n' % (app, "\n".join(rows)))

    def munit_suite(self, project, suite, flows):
        r = self.rng
        tests = []
        dwl = []
        for t in range(r.randrange(1, 5)):
            target = r.choice(flows) if flows else "main"
            test = "%s-test-%d" % (target, t)
            tests.append(
                '    <munit:test name="%s" doc:id="%s" description="%s">\n'
                '        <munit:behavior>\n'
                '            <munit-tools:mock-when doc:name="Mock request" processor="http:request">\n'
                '                <munit-tools:with-attributes>\n'
                '                    <munit-tools:with-attribute whereValue="Call API" attributeName="doc:name"/>\n'
                '                </munit-tools:with-attributes>\n'
                '                <munit-tools:then-return>\n'
                '                    <munit-tools:payload value="#[readUrl(\'classpath://%s/%s-mock_payload.dwl\')]"/>\n'
                '                </munit-tools:then-return>\n'
                '            </munit-tools:mock-when>\n        </munit:behavior>\n'
                '        <munit:execution>\n'
                '            <munit:set-event doc:name="Set Input">\n'
                '                <munit:payload value="#[output application/json --- readUrl(\'classpath://%s/%s-'
                'set-event_payload.dwl\')]" encoding="UTF-8" mediaType="application/json"/>\n'
                '            </munit:set-event>\n            <flow-ref doc:name="Flow-ref to %s" name="%s"/>\n'
                '        </munit:execution>\n        <munit:validation>\n'
                '            <munit-tools:assert doc:name="Assert payload" message="The payload does not match">\n'
                '                <munit-tools:that><![CDATA[#[%%dw 2.0\nimport %s::assert_expression\n---\n'
                'assert_expression::main({payload: payload, attributes: attributes, vars: vars})]]]></munit-tools:that>\n'
                '            </munit-tools:assert>\n        </munit:validation>\n    </munit:test>'
                % (test, project.uuid(), "Checks " + target, suite, test, suite, test, target, target, test))
            for kind in r.sample(["mock_payload", "set-event_payload", "set-event_attributes", "assert_expression",
                                  "mock_variables"], r.randrange(2, 5)):
                dwl.append(("%s/%s-%s.dwl" % (suite, test, kind),
                            "%%dw 2.0\noutput application/json\n---\n{\n  %s: \"%s\",\n  %s: %d\n}\n"
                            % (r.choice(FIELDS), r.choice(NOUNS), r.choice(FIELDS), r.randrange(1000))))
        text = ('<?xml version="1.0" encoding="UTF-8"?>\n\n<mule xmlns:munit="http://www.mulesoft.org/schema/mule/munit" '
                'xmlns:munit-tools="http://www.mulesoft.org/schema/mule/munit-tools" '
                'xmlns="http://www.mulesoft.org/schema/mule/core" xmlns:doc="http://www.mulesoft.org/schema/mule/documentation" '
                'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
                'xsi:schemaLocation="http://www.mulesoft.org/schema/mule/core http://www.mulesoft.org/schema/mule/core/current/mule.xsd '
                'http://www.mulesoft.org/schema/mule/munit http://www.mulesoft.org/schema/mule/munit/current/mule-munit.xsd">\n'
                '    <munit:config name="%s.xml" />\n%s\n</mule>\n' % (suite, "\n".join(tests)))
        return text, dwl

    def javascript_bundle(self):
        r = self.rng
        parts = ["!function(e){var t={};function n(r){if(t[r])return t[r].exports;var o=t[r]={i:r,l:!1,exports:{}};"
                 "return e[r].call(o.exports,o,o.exports,n),o.l=!0,o.exports}n.m=e,n.c=t}(["]
        for i in range(r.randrange(5, 60)):
            parts.append('function(e,t,n){"use strict";var r=n(%d),o=n.n(r);t.a=function(e){return o()({url:"/api/%s/"'
                         '+e.%s,method:"%s"})}},' % (r.randrange(100), r.choice(NOUNS), r.choice(FIELDS),
                                                     r.choice(["GET", "POST"])))
        parts.append("]);\n")
        return "".join(parts)

    # ----- one project -----

    def project(self, group, index):
        r = self.rng
        layer = r.choice(LAYERS)
        name = "%s-%s-%s" % (r.choice(SYSTEMS), r.choice(NOUNS), layer)
        root = "%s/%s" % (group, name)
        mule = Project(r, 100, steps=(4, 16))
        mule.resources = {}
        if r.random() < 0.5:
            self.other("%s/.git/HEAD" % root, "ref: refs/heads/main\n")
            self.other("%s/.git/config" % root, "[core]\n\trepositoryformatversion = 0\n")
        self.other("%s/.gitignore" % root, "target/\n.mule/\n.DS_Store\n")
        self.other("%s/README.md" % root, "# %s\n\nThe %s layer for %s.\n" % (name, layer, r.choice(NOUNS)))
        self.other("%s/mule-artifact.json" % root,
                   '{\n  "minMuleVersion": "4.%d.0",\n  "secureProperties": ["db.password", "tls.password"]\n}\n'
                   % r.randrange(3, 9))
        self.other("%s/.mvn/wrapper/maven-wrapper.properties" % root,
                   "distributionUrl=https://repo.maven.apache.org/maven2/org/apache/maven/apache-maven/3.9.6/"
                   "apache-maven-3.9.6-bin.zip\n")
        self.xml("%s/pom.xml" % root, self.pom(name))
        if r.random() < 0.3:
            # Build output: listed, never entered.
            for k in range(r.randrange(2, 6)):
                self.other("%s/target/classes/lib-%d.jar" % (root, k), "PK\x03\x04 not a real archive\n")

        # The Mule configurations, some in folders of their own.
        main = "%s/src/main/mule" % root
        folders = ["", "", "impl/", "common/", "api/"] + ["impl/%s/" % noun for noun in r.sample(NOUNS, 4)]
        files = r.randrange(8, 50)
        for f in range(files):
            if f == 0:
                path = "%s/global.xml" % main
                text = mule.xml_file([index * 100], content=lambda w, i: mule.configs(w, i))
            else:
                sub = r.choice(folders)
                path = "%s/%s%s-%s.xml" % (main, sub, r.choice(VERBS), r.choice(NOUNS))
                flows = r.randrange(1, 4)
                text = mule.xml_file([index * 100 + f],
                                     content=lambda w, i: [mule.flow(w, i, n) for n in range(flows)])
            self.xml(path, text)

        resources = "%s/src/main/resources" % root
        self.xml("%s/log4j2.xml" % resources, self.log4j2(name, False))
        if r.random() < 0.05:
            self.xml("%s/log4j.xml" % resources, self.legacy_log4j())
        for env in r.sample(ENVIRONMENTS, r.randrange(2, 6)):
            self.other("%s/config/%s-properties.yaml" % (resources, env),
                       "http:\n  port: \"%d\"\ndb:\n  host: \"%s-db.internal\"\n  port: \"5432\"\n"
                       % (8081 + r.randrange(10), env))
        if r.random() < 0.5:
            self.other("%s/config/secure-%s.properties" % (resources, r.choice(ENVIRONMENTS)),
                       "db.password=![Tk9UIEEgU0VDUkVU]\ntls.password=![U0VDUkVU]\n")
        for resource, text in sorted(mule.resources.items()):
            self.other("%s/%s" % (resources, resource), text)
        for k in range(r.randrange(2, 20)):
            self.other("%s/dwl/%s-%s.dwl" % (resources, r.choice(VERBS), r.choice(NOUNS)),
                       mule.dataweave(r.randrange(5, 30)) + "\n")
        if r.random() < 0.6:
            api = "%s/api" % resources
            self.other("%s/%s.raml" % (api, name),
                       "#%%RAML 1.0\ntitle: %s\nversion: v1\nuses:\n  common: exchange_modules/com.example/"
                       "common-library/1.0.%d/common.raml\n/%s:\n  get:\n    responses:\n      200:\n"
                       "        body:\n          application/json:\n            example: !include examples/%s.json\n"
                       % (name, r.randrange(10), r.choice(NOUNS), r.choice(NOUNS)))
            for k in range(r.randrange(2, 8)):
                self.other("%s/examples/%s-%d.json" % (api, r.choice(NOUNS), k),
                           '{\n  "%s": "%s",\n  "%s": %d\n}\n' % (r.choice(FIELDS), r.choice(NOUNS), r.choice(FIELDS),
                                                                 r.randrange(1000)))
            version = "1.0.%d" % r.randrange(10)
            for fragment in r.sample(["common.raml", "traits.raml", "types.raml", "security.raml", "errors.raml"],
                                     r.randrange(2, 5)):
                self.other("%s/exchange_modules/common-library/%s/%s" % (api, version, fragment),
                           "#%%RAML 1.0 Library\ntypes:\n  %s:\n    type: object\n" % r.choice(NOUNS).capitalize())
            self.other("%s/exchange.json" % api, '{"main": "%s.raml", "classifier": "raml"}\n' % name)
        samples = "%s/samples" % resources if r.random() < 0.5 else "%s/examples/%s" % (resources, r.choice(NOUNS))
        for k in range(r.randrange(0, 30)):
            self.xml("%s/%s-%d.xml" % (samples, r.choice(NOUNS), k), self.sample())
            for kind in r.sample(["json", "csv", "txt"], r.randrange(1, 3)):
                self.other("%s/%s-%d.%s" % (samples, r.choice(NOUNS), k, kind),
                           '[{"%s": "%s"}]\n' % (r.choice(FIELDS), r.choice(NOUNS)))
        if r.random() < 0.02:
            # A sample in Latin-1, which the reader skips as not UTF-8.
            self.xml("%s/legacy-export.xml" % samples,
                     '<?xml version="1.0" encoding="ISO-8859-1"?>\n<export><city>M\u00fcnchen</city>'
                     '<note>Caf\u00e9</note></export>\n', encoding="latin-1")
        if r.random() < 0.4:
            for k in range(r.randrange(1, 10)):
                self.xml("%s/xslt/%s-to-%s.xml" % (resources, r.choice(NOUNS), r.choice(SYSTEMS)), self.xslt())
            self.other("%s/xslt/identity.xsl" % resources, self.xslt())
        if r.random() < 0.2:
            web = "%s/web/static" % resources
            for k in range(r.randrange(20, 120)):
                self.other("%s/js/chunks/%d.%08x.chunk.js" % (web, k, r.getrandbits(32)), self.javascript_bundle())
            self.other("%s/css/main.%08x.css" % (web, r.getrandbits(32)), "body{margin:0;font-family:sans-serif}\n")
            self.other("%s/index.html" % web, "<!doctype html><html><body><div id=root></div></body></html>\n")
        if r.random() < 0.3:
            for k in range(r.randrange(2, 20)):
                self.xml("%s/monitoring/splunk/dashboards/%s_%s.xml"
                         % (root, name.replace("-", "_"), r.choice(NOUNS) + str(k)), self.dashboard(name))

        # Tests: MUnit suites with the DataWeave files of their recorded
        # events, test samples and the test logging.
        tests = "%s/src/test" % root
        self.xml("%s/resources/log4j2-test.xml" % tests, self.log4j2(name, True))
        for s in range(r.randrange(4, 30)):
            suite = "%s-%s-test-suite" % (r.choice(VERBS), r.choice(NOUNS))
            if os.path.exists(os.path.join(self.folder, "%s/munit/%s.xml" % (tests, suite))):
                suite += "-%d" % s  # the suite's name is also the folder of its DataWeave files
            text, dwl = self.munit_suite(mule, suite, mule.flow_names)
            self.xml("%s/munit/%s.xml" % (tests, suite), text)
            for path, content in dwl:
                self.other("%s/resources/%s" % (tests, path), content)
        nouns = r.sample(NOUNS, r.randrange(2, 10))
        for k in range(r.randrange(5, 60)):
            noun = r.choice(nouns)
            self.xml("%s/resources/samples/%s/%s-%d.xml" % (tests, noun, r.choice(VERBS), k), self.sample())
            self.other("%s/resources/samples/%s/expected-%d.json" % (tests, noun, k),
                       '{"%s": %d}\n' % (r.choice(FIELDS), r.randrange(100)))

    def write_all(self):
        index = 0
        while len(self.xml_paths) < self.xml_goal:
            # Five projects to a workspace.
            self.project("workspace-%02d" % (index // 5), index)
            index += 1
        return index


def make_real_tree(folder, scale, seed=1):
    """Writes a real-shaped tree of about `scale` XML files into `folder` and
    returns the paths of its XML files (none lies in a folder the scan leaves
    out)."""
    tree = RealTree(folder, seed, scale)
    tree.write_all()
    return tree.xml_paths


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder")
    parser.add_argument("--scale", type=int, required=True)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--one-file", action="store_true", help="put all content into one large XML file")
    parser.add_argument("--shape", choices=["synthetic", "real"], default="synthetic",
                        help="real: a tree of many projects, about N XML files of every kind among other files")
    args = parser.parse_args()
    if args.shape == "real":
        paths = make_real_tree(args.folder, args.scale, args.seed)
    else:
        paths = make_project(args.folder, args.scale, args.seed, args.one_file)
    print("%d XML files, %d bytes" % (len(paths), sum(os.path.getsize(p) for p in paths)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
