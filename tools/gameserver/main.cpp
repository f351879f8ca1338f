/*
 * Turns the command line into settings, starts the server with them and keeps the main thread
 * asleep until SIGINT or SIGTERM arrives. The options are parsed into the settings first, and the
 * optional tournament and ads text are added before the server is made from them. A failed start
 * or a failed write of the authority file ends the process with status 1. A normal stop reports
 * how many requests the journal holds.
 */
#include <CLI/CLI.hpp>

#include <csignal>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/gameserver/game_server.h"

// quillbrook-gameserver: the local game server, until interrupted.
int main(int argc, char** argv) {
    CLI::App cli{"quillbrook-gameserver: the local game server over HTTPS on 127.0.0.1"};
    tools::GameServer::Settings settings;
    // Stands when --port is not given, since the option writes to this field only when it is
    // present.
    settings.port = 8443;
    std::string ca_out;
    cli.add_option("--port", settings.port, "the port to listen on (0: any free one)")
        ->check(CLI::Range(0, 65535));
    cli.add_option("--data", settings.data_dir, "the folder of the server's state and certificates")
        ->required();
    cli.add_option("--ca-out", ca_out, "where to write the certificate authority clients are to trust");
    std::string ads_config;
    cli.add_option(
           "--ads-config", ads_config,
           "a file whose text the client configuration answers as its ads part (the ads table's JSON)")
        ->check(CLI::ExistingFile);
    cli.add_flag("--debug-routes", settings.debug_routes,
                 "serves the developers' routes too (the membership's claim deletion)");
    std::string rank_map;
    cli.add_option("--rank-map", rank_map,
                   "runs a weekly tournament of this map from now for seven days (its id \"local-week\")");
    CLI11_PARSE(cli, argc, argv);
    if (!rank_map.empty()) {
        tools::GameServer::Tournament week;
        week.id = "local-week";
        week.map_id = rank_map;
        week.start_time = static_cast<std::uint64_t>(std::time(nullptr));
        // Both times are in seconds: a start of 1700000000 ends 604800 later, at 1700604800.
        week.end_time = week.start_time + 7ull * 24 * 3600;
        settings.tournament = week;
    }
    if (!ads_config.empty()) {
        std::ifstream in(ads_config, std::ios::binary);
        // Read in binary and taken byte for byte; the text is not parsed here.
        settings.ads_config.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Waited for below rather than handled: the server stops on the main thread.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    // Must come before the server is made: a new thread inherits the mask of the thread that
    // creates it, so a signal cannot end the process through a thread started later and stays
    // pending for sigwait.
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    tools::GameServer server(settings);
    std::string error;
    if (!server.Start(&error)) {
        std::cerr << "quillbrook-gameserver: " << error << "\n";
        return 1;
    }
    if (!ca_out.empty() && !server.WriteCaFile(ca_out)) {
        std::cerr << "quillbrook-gameserver: cannot write the certificate authority to " << ca_out << "\n";
        return 1;
    }
    std::cout << "quillbrook-gameserver: listening on " << server.BaseUrl() << ", state in "
              << settings.data_dir;
    if (!ca_out.empty()) std::cout << ", authority in " << ca_out;
    // The flush lets a process that reads this output through a pipe see the line before the long
    // wait.
    std::cout << std::endl;

    int received = 0;
    sigwait(&stop_signals, &received);
    server.Stop();
    std::cout << "quillbrook-gameserver: stopped, " << server.Journal().size() << " requests served"
              << std::endl;
    return 0;
}
