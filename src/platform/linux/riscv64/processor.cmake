set(decoderProcessors riscv64)
