set(decoderProcessors aarch64 arm64)
