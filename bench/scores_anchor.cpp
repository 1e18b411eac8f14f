// gobix-scores-anchor: the same HTTP library with nothing behind it, answering a fixed JSON to
// the hall of fame's two requests: what serving alone costs, beside which the server's figures
// are the cost of verifying and storing. Prints the address line as gobix-scores does.
#include <httplib.h>

#include <iostream>

int main() {
    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    server.set_tcp_nodelay(true);  // as gobix-scores
    const std::string entry =
        R"({"duplicate":false,"entered":"2027-01-01T00:00:00Z","id":1,"level":3,"name":"Anchor","rank":1,"score":3690})";
    std::string table = R"({"scores":[)";
    for (int i = 0; i < 20; ++i) {
        table += (i ? "," : "") + entry;
    }
    table += R"(],"total":20})";
    server.Post("/api/v1/games", [&](const httplib::Request&, httplib::Response& response) {
        response.status = 201;
        response.set_content(entry, "application/json");
    });
    server.Get("/api/v1/scores", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(table, "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::cout << "gobix-scores-anchor: listening on http://127.0.0.1:" << port << "/" << std::endl;
    return server.listen_after_bind() ? 0 : 1;
}
