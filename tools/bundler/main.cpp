/*
 * Command-line front end of the bundler. It fills a BundlerOptions from the arguments, registers
 * the component types, adds the build's key and calls RunBundler once; the report then decides
 * between a summary with exit code 0 and a list of errors with exit code 1.
 */
#include <CLI/CLI.hpp>

#include <iostream>

#include "framework/assets/asset_version_file.h"
#include "game/template_components.h"
#include "tools/bundler/bundler.h"

int main(int argc, char** argv) {
    CLI::App cli{"quillbrook_bundler: packs the data folder into asset bundles and version files"};
    tools::BundlerOptions options;
    cli.add_option("--data", options.data_dir, "the authored resources")->required();
    cli.add_option("--package", options.package_dir, "the packaged folder to fill")->required();
    cli.add_option("--server", options.server_dir, "also lay out the resource server's files here");
    // An option left out keeps its empty string, which RunBundler reads as "use the settings'
    // value".
    cli.add_option("--resource-url", options.resource_url, "the resource server's base address");
    cli.add_option("--asset-version", options.asset_version, "the asset version (names the version files)");
    cli.add_option("--data-version", options.data_version, "the bundles' data version on the server");
    // The macro returns from main by itself on a bad argument or after printing the help.
    CLI11_PARSE(cli, argc, argv);
    // Templates are checked against the component types the game builds.
    game::RegisterTemplateComponents();
    // The key is the build's own setting, compiled in; it never passes through a command line.
    options.key = vexa::AssetVersionFile::BuildBundleKey();

    const tools::BundlerReport report = tools::RunBundler(options);
    for (const std::string& error : report.errors) std::cerr << "quillbrook_bundler: " << error << "\n";
    if (!report.errors.empty()) return 1;
    std::cout << "quillbrook_bundler: " << report.bundles << " bundles, " << report.packaged
              << " in the package; " << report.local_version_file << "\n";
    return 0;
}
